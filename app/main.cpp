// The tessaly executable: the toolkit's entry point running Application.
#include "Application.h"

wxIMPLEMENT_APP(Application);
