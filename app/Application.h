#pragma once
// The program's application object: it opens the main window; the window does the rest.

#include <wx/app.h>

class Application : public wxApp {
public:
    // Shows the main window where it was last (centred the first time), with the file named on
    // the command line (`tessaly [FILE]`) open.
    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    wxString m_inputFile;
};
