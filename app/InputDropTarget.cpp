#include "app/InputDropTarget.h"

#include "app/MainFrame.h"

bool InputDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames)
{
    // One input at a time: of several files, the first.
    return !fileNames.empty() && m_frame.OpenInputFile(fileNames[0]);
}
