// The tessaly executable: the toolkit's entry point running Application.
#include "app/Application.h"

wxIMPLEMENT_APP(Application);
