#pragma once
// Command events of the settings panels. Each carries no data and the sending panel's window id;
// the receiver reads the panel back through its getters.

#include <wx/event.h>

wxDECLARE_EVENT(wxAUDIO_SETTINGS_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxOUTPUT_FORMAT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxPICTURE_FIT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxRESOLUTION_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxSIZE_LIMIT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxVQUALITY_CHANGED, wxCommandEvent);

// Static event table entries for the events above, bound by the sender's window id.
#define EVT_AUDIO_SETTINGS_CHANGED(id, fn) EVT_COMMAND(id, wxAUDIO_SETTINGS_CHANGED, fn)
#define EVT_OUTPUT_FORMAT_CHANGED(id, fn) EVT_COMMAND(id, wxOUTPUT_FORMAT_CHANGED, fn)
#define EVT_PICTURE_FIT_CHANGED(id, fn) EVT_COMMAND(id, wxPICTURE_FIT_CHANGED, fn)
#define EVT_RESOLUTION_CHANGED(id, fn) EVT_COMMAND(id, wxRESOLUTION_CHANGED, fn)
#define EVT_SIZE_LIMIT_CHANGED(id, fn) EVT_COMMAND(id, wxSIZE_LIMIT_CHANGED, fn)
#define EVT_VQUALITY_CHANGED(id, fn) EVT_COMMAND(id, wxVQUALITY_CHANGED, fn)

// Hands a data-less event of this type, with the panel's id and the panel as its object, to the
// panel's own handler; being a command event it travels on to the parent.
void SendSettingsEvent(wxWindow* pPanel, wxEventType type);
