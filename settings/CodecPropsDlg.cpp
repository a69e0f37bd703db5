/*
 * Hosts one parameter page at a time over the dialog's own copy of the record, and also normalises
 * records without being shown. The page works directly on that copy, so creating a page already
 * adapts it, and the caller sees nothing until it reads GetCodecParams. Choosing another family
 * first restores some input values if they were supplied, then destroys the old page and builds
 * the new one on the same copy.
 */
#include "settings/CodecPropsDlg.h"

#include "settings/CodecParamPage3GP.h"
#include "settings/CodecParamPageMP4.h"
#include "settings/CodecParamPageSWF.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
enum { ID_CODEC_CHOICE = 1001 };
// The same numbers are positions in the choice, indexes into CODEC_NAMES and arguments to
// CreateCodecParamPage, so the three must keep one order.
enum { FAMILY_3GP = 0, FAMILY_MP4 = 1, FAMILY_FLASH = 2 };
} // namespace

const char* const CodecPropsDlg::CODEC_NAMES[3] = {"3GP", "MP4", "Flash"};

wxBEGIN_EVENT_TABLE(CodecPropsDlg, wxDialog)
    EVT_CHOICE(ID_CODEC_CHOICE, CodecPropsDlg::OnCodecSelected)
wxEND_EVENT_TABLE()

CodecPropsDlg::CodecPropsDlg(const tCodecParams& params, bool showCodecChoice, wxWindow* parent, int id,
                             const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxDialog(parent, id,
               showCodecChoice ? title
                               : title + " (" + GetCodecName(GetCodecIndexFromCodecType(params.eOutputCodec)) + ")",
               pos, size, style, name),
      m_Params(params)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pSizer);

    const int iFamily = GetCodecIndexFromCodecType(m_Params.eOutputCodec);
    if (showCodecChoice) {
        auto* pChoice = new wxChoice(this, ID_CODEC_CHOICE);
        for (int i = 0; i < GetCountSupportedCodecs(); ++i)
            pChoice->Append(GetCodecName(i));
        // Selecting from code sends no choice event, so the first page is built by the explicit
        // SetNewPage call below.
        pChoice->SetSelection(iFamily);
        auto* pRow = new wxBoxSizer(wxHORIZONTAL);
        // Centred beside the choice: the toolkit refuses an expanded item that is also aligned.
        pRow->Add(new wxStaticText(this, wxID_ANY, "Codec:"), 0, wxALL | wxALIGN_CENTRE_VERTICAL, 5);
        pRow->Add(pChoice, 1, wxALL | wxEXPAND, 5);
        pSizer->Add(pRow, 0, wxALL | wxEXPAND, 0);
    }

    m_pPageArea = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(m_pPageArea, 1, wxALL | wxEXPAND, 0);
    SetNewPage(iFamily);

    pSizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    pSizer->SetSizeHints(this);
    Centre(wxBOTH);
}

CodecPropsDlg::~CodecPropsDlg() = default;

const tCodecParams& CodecPropsDlg::GetCodecParams() const
{
    return m_Params;
}

void CodecPropsDlg::SetNewPage(int familyIndex)
{
    const bool bReplacing = m_pCurrentPage != nullptr;
    if (bReplacing) {
        // Destroying a child window also takes it out of its sizer, so the page area is empty
        // before the new page is added.
        m_pCurrentPage->Destroy();
        m_pCurrentPage = nullptr;
    }
    m_pCurrentPage = CreateCodecParamPage(familyIndex, m_Params, this);
    if (m_pCurrentPage)
        m_pPageArea->Add(m_pCurrentPage, 1, wxALL | wxEXPAND, 0);
    m_pPageArea->Layout();
    // The constructor's call finds no old page and skips this, because the constructor sizes the
    // dialog itself once the buttons are in.
    if (bReplacing)
        GrowToFit();
}

void CodecPropsDlg::GrowToFit()
{
    const wxSize fitting = GetSizer()->ComputeFittingWindowSize(this);
    SetMinSize(fitting);
    // Each dimension only grows: a 600 by 400 dialog with a fitting size of 500 by 450 becomes 600
    // by 450.
    wxSize size = GetSize();
    size.IncTo(fitting);
    SetSize(size);
    // Needed when the size stayed the same, since no size event then lays out the new page.
    Layout();
}

int CodecPropsDlg::GetCountSupportedCodecs()
{
    return WXSIZEOF(CODEC_NAMES);
}

enumOutputCodec CodecPropsDlg::GetCodecTypeFromIndex(int familyIndex)
{
    // Not a full inverse of GetCodecIndexFromCodecType: OUTPUT_PSP gives family 1, and family 1
    // gives OUTPUT_MP4.
    switch (familyIndex) {
    case FAMILY_MP4:
        return OUTPUT_MP4;
    case FAMILY_FLASH:
        return OUTPUT_SWF;
    default:
        return OUTPUT_3GP;
    }
}

int CodecPropsDlg::GetCodecIndexFromCodecType(enumOutputCodec kind)
{
    switch (kind) {
    case OUTPUT_MP4:
    case OUTPUT_PSP:
    case OUTPUT_MOV:
        return FAMILY_MP4;
    case OUTPUT_SWF:
    case OUTPUT_FLV:
        return FAMILY_FLASH;
    default:
        return FAMILY_3GP;
    }
}

wxString CodecPropsDlg::GetCodecName(int familyIndex)
{
    if (familyIndex < 0 || familyIndex >= GetCountSupportedCodecs())
        return wxString();
    return CODEC_NAMES[familyIndex];
}

CodecParamPage* CodecPropsDlg::CreateCodecParamPage(int familyIndex, tCodecParams& params, wxWindow* parent)
{
    switch (familyIndex) {
    case FAMILY_3GP:
        return new CodecParamPage3GP(params, parent);
    case FAMILY_MP4:
        return new CodecParamPageMP4(params, parent);
    case FAMILY_FLASH:
        return new CodecParamPageSWF(params, parent);
    default:
        return nullptr;
    }
}

void CodecPropsDlg::DoParamsValidation(tCodecParams& params)
{
    // The constructor builds the page, which normalises the dialog's copy, so reading the copy
    // back is all that is left.
    CodecPropsDlg dialog(params, false, nullptr);
    params = dialog.GetCodecParams();
}

void CodecPropsDlg::SetInputParams(const tCodecParams& input)
{
    m_InputParams = input;
}

void CodecPropsDlg::OnCodecSelected(wxCommandEvent& event)
{
    // This must come before SetNewPage, whose page reads the record while it is built. Picture
    // size, picture fit and video bit rate carry over from the previous page instead.
    if (m_InputParams) {
        m_Params.iAudioChannels = m_InputParams->iAudioChannels;
        m_Params.iAudioSampleRate = m_InputParams->iAudioSampleRate;
        m_Params.iAudioBitrate = m_InputParams->iAudioBitrate;
        m_Params.iFps = m_InputParams->iFps;
    }
    SetNewPage(event.GetSelection());
}
