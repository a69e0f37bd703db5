#pragma once
// A static box sizer that is never narrower than its label: GTK cuts a frame's label that is wider
// than the frame's contents.

#include <wx/sizer.h>

class LabelledBoxSizer : public wxStaticBoxSizer {
public:
    LabelledBoxSizer(int orient, wxWindow* parent, const wxString& label);

    wxSize CalcMin() override;
};
