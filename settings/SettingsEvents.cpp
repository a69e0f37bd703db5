/*
 * Defines the panels' event types and the one function that sends them.
 */
#include "settings/SettingsEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxAUDIO_SETTINGS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxOUTPUT_FORMAT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxPICTURE_FIT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxRESOLUTION_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxSIZE_LIMIT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxVQUALITY_CHANGED, wxCommandEvent);

void SendSettingsEvent(wxWindow* pPanel, wxEventType type)
{
    wxCommandEvent event(type, pPanel->GetId());
    event.SetEventObject(pPanel);
    // ProcessEvent runs the handlers before it returns, so the event can live on the stack.
    pPanel->GetEventHandler()->ProcessEvent(event);
}
