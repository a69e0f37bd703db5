/*
 * Builds the whole dialog in its constructor from nested sizers: a picture row on top, a padded
 * column with the name, version and link below it, and the Ok button last. The dialog owns the
 * controls and its sizer owns the layout, so nothing is kept or deleted here.
 */
#include "app/AboutBox.h"

#include "controls/ImageViewCtrl.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

AboutBox::AboutBox(const wxString& name, const wxString& version, const wxString& homePage, const wxBitmap& bitmap,
                   wxWindow* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                   const wxString& windowName)
    : wxDialog(parent, id, title, pos, size, style, windowName)
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pPictureRow = new wxBoxSizer(wxHORIZONTAL);
    // Equal stretching spacers on both sides share the spare width, which keeps the picture in the
    // middle.
    pPictureRow->Add(0, 0, 1);
    ImageViewCtrl* pPicture =
        new ImageViewCtrl(this, 0, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, wxPanelNameStr);
    pPicture->SetImage(bitmap, true);
    pPictureRow->Add(pPicture, 0, wxALIGN_CENTER | wxALL, 15);
    pPictureRow->Add(0, 0, 1);
    pTopSizer->Add(pPictureRow, 0, wxEXPAND | wxALL, 0);

    wxBoxSizer* pTextRow = new wxBoxSizer(wxHORIZONTAL);
    pTextRow->Add(30, 30, 0);
    wxBoxSizer* pTextColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticText* pName = new wxStaticText(this, 0, name, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);
    pName->SetFont(wxFont(wxFontInfo(20)));
    // GTK applies the new font only when the label is shown; size it for that font already.
    pName->SetMinSize(pName->GetTextExtent(name));
    pTextColumn->Add(pName, 1, wxEXPAND | wxALL, 5);
    pTextColumn->Add(new wxStaticText(this, 0, version, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE), 1,
                     wxEXPAND | wxALL, 5);
    pTextColumn->Add(
        new wxHyperlinkCtrl(this, 0, homePage, homePage, wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE), 0,
        wxEXPAND | wxALL, 5);
    pTextRow->Add(pTextColumn, 1, wxEXPAND | wxALL, 5);
    pTextRow->Add(30, 30, 0);
    pTopSizer->Add(pTextRow, 1, wxEXPAND | wxALL, 0);

    // The stock id lets wxDialog close itself on a click; no handler is needed.
    pTopSizer->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxSHAPED | wxALIGN_CENTER | wxALL, 5);

    // The order matters: Fit takes its size from the sizer, and Centre needs the final size.
    SetSizer(pTopSizer);
    Fit();
    Centre(wxBOTH);
}
