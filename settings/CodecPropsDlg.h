#pragma once
// The modal dialog that edits a copy of the output parameters, and the one validation of a record.

#include "engine/CodecParams.h"

#include <wx/dialog.h>

#include <optional>

class CodecParamPage;
class wxBoxSizer;

class CodecPropsDlg : public wxDialog {
public:
    // Without the codec choice the title gets the family name appended, " (3GP)".
    CodecPropsDlg(const tCodecParams& params, bool showCodecChoice, wxWindow* parent, int id = wxID_ANY,
                  const wxString& title = "Select codec parameters", const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
                  const wxString& name = "CodecPropsDlg");
    ~CodecPropsDlg() override;

    // The dialog's copy as the page has left it.
    const tCodecParams& GetCodecParams() const;
    // Replaces the page by the one of this family, which converts the record to it.
    void SetNewPage(int familyIndex);
    // The record derived from the input before any family's rules. A switch to another family
    // takes its audio and frame rate again, so that what one family forces (3GP: 8000 Hz mono,
    // 15 fps) does not stay in one that can do better.
    void SetInputParams(const tCodecParams& input);

    static int GetCountSupportedCodecs();
    static enumOutputCodec GetCodecTypeFromIndex(int familyIndex);
    static int GetCodecIndexFromCodecType(enumOutputCodec kind);
    // Empty outside 0-2.
    static wxString GetCodecName(int familyIndex);
    // A new page on params, which it normalises at once; null outside 0-2. The parent owns it.
    static CodecParamPage* CreateCodecParamPage(int familyIndex, tCodecParams& params, wxWindow* parent);
    // Normalises params to what the page of its family can express. Shows nothing, but needs
    // wxWidgets started on a display like every window.
    static void DoParamsValidation(tCodecParams& params);

    static const char* const CODEC_NAMES[3];

private:
    // Pages differ in size: a new page that needs more room than the dialog has enlarges it.
    void GrowToFit();
    void OnCodecSelected(wxCommandEvent& event);

    tCodecParams m_Params;
    std::optional<tCodecParams> m_InputParams;
    CodecParamPage* m_pCurrentPage = nullptr;
    wxBoxSizer* m_pPageArea = nullptr;

    wxDECLARE_EVENT_TABLE();
};
