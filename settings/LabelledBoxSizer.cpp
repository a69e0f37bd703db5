/*
 * Computes a box sizer's minimum width as the larger of its contents and its label.
 */
#include "settings/LabelledBoxSizer.h"

#include <wx/statbox.h>

#include <algorithm>

LabelledBoxSizer::LabelledBoxSizer(int orient, wxWindow* parent, const wxString& label)
    : wxStaticBoxSizer(orient, parent, label)
{
}

wxSize LabelledBoxSizer::CalcMin()
{
    wxSize min = wxStaticBoxSizer::CalcMin();
    int iTopBorder = 0;
    int iOtherBorder = 0;
    GetStaticBox()->GetBordersForSizer(&iTopBorder, &iOtherBorder);
    // The border counts on both sides: a 120 pixel label with borders of 5 needs 130.
    const int iLabelWidth = GetStaticBox()->GetTextExtent(GetStaticBox()->GetLabel()).x + 2 * iOtherBorder;
    min.x = std::max(min.x, iLabelWidth);
    return min;
}
