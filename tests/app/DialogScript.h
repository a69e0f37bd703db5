#pragma once
// Answers the modal dialogs that the code under test opens, in the order given, and records
// what each one showed. Dialogs beyond the script are recorded as unexpected and cancelled.

#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <vector>

class wxDialog;

struct ShownDialog {
    std::string text; // "Caption: message" for message boxes, the message of file dialogs,
        // the title of other dialogs
    std::string wildcard; // file dialogs only
    std::string fileName; // file dialogs: the default file name offered
    std::string folder; // file dialogs: the folder they open in
    long style = 0; // message boxes and file dialogs: their style
    std::string details; // message boxes: the extended text below the message
    bool bExpected = true;
};

class DialogScript : public wxModalDialogHook {
public:
    // Returns the dialog's result, or wxID_NONE to let the dialog really run.
    using Answer = std::function<int(wxDialog&)>;

    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }

    DialogScript& Then(Answer answer);

    const std::vector<ShownDialog>& Shown() const { return m_Shown; }
    // The texts of everything shown, expected or not.
    std::vector<std::string> Texts() const;
    bool IsFinished() const { return m_iNext == m_Answers.size(); }

protected:
    int Enter(wxDialog* pDialog) override;
    void Exit(wxDialog*) override {}

private:
    std::vector<Answer> m_Answers;
    size_t m_iNext = 0;
    std::vector<ShownDialog> m_Shown;
};

// A file dialog confirmed with this path.
DialogScript::Answer ChooseFile(const std::string& path);
// Any dialog closed at once with this result, without being shown.
DialogScript::Answer Press(int iResult);
// The dialog really runs; whileShown is called once its modal loop has started. A dialog still
// open when whileShown returns is cancelled.
DialogScript::Answer RunShown(std::function<void(wxDialog&)> whileShown);
