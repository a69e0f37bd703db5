#pragma once
// Files dropped on the main window: the first one becomes the input.

#include <wx/dnd.h>

class MainFrame;

class InputDropTarget : public wxFileDropTarget {
public:
    explicit InputDropTarget(MainFrame& frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    MainFrame& m_frame;
};
