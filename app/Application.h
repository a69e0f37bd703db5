#pragma once
// The program's application object: it opens the main window; the window does the rest.

#include <wx/app.h>

class Application : public wxApp {
public:
    // Shows the main window centred on the screen; the arguments stay the toolkit's.
    bool OnInit() override;
};
