#pragma once
// Projects on disk: the workspace written to and read from its XML file
// (".kxp"), the save rules when a project closes, and the comparison that
// tells whether two project texts hold the same project.

#include "core/workspace/CalcSpot.h"

#include <QString>

class QDomDocument;

namespace kx {

class TExtOptions;
class UiHooks;

// What the project file asks of the main window while it loads a project:
// the view and the expression mode follow the file.
class IProjectWindow {
public:
    virtual ~IProjectWindow() = default;
    virtual int View() const = 0; // TCalcViewMode
    virtual void SetView(int view) = 0;
    virtual void SetExprMode(int mode, int equations) = 0;
};

// The project dialogs (open/save), answered by the window that has them.
class IProjectDialogs {
public:
    enum SaveAnswer { SaveDialog = 0, SaveIt = 1, DoNotSave = 2 };
    virtual ~IProjectDialogs() = default;
    // The save question for a changed project.
    virtual SaveAnswer AskToSave(const QString& projectName) = 0;
    // The project dialog; false when cancelled, else `fileName` is the chosen file.
    virtual bool ProjectDialog(QString& fileName) = 0;
};

// The fixed date formats of project files, whatever the user's locale.
QString ProjectDate(const QDateTime& when);
QString ProjectDateTime(const QDateTime& when);
QDateTime ParseProjectDate(const QString& text);

// Whether two project texts hold the same project: identifier, name, memo,
// expressions, program and variables, ignoring case, outer blanks,
// properties, dates and results. A text that does not parse gives false.
bool IsSameProject(const QString& a, const QString& b);

class TProjectFile : public IProjectStore {
public:
    static constexpr const char* AutosaveName = "_autosave";

    // `root` is the installation root ("/"-terminated).
    TProjectFile(TCalcSpot& spot, TWorkspaceEnv& env, QString root, TExtOptions* extOptions = nullptr);

    QString GetXML() override;
    bool SetXML(const QString& text) override;
    bool OpenXML(const QString& fileName) override;
    bool SaveXML(const QString& fileName) override;
    bool CloseProject(int changed) override;
    bool SameProject(const QString& a, const QString& b) override { return IsSameProject(a, b); }

    IProjectWindow* window = nullptr;
    IProjectDialogs* dialogs = nullptr;
    // Set while the program closes: the last project is kept for the next start.
    bool programClosing = false;
    // Set while another program drives Korvax: nothing is saved on closing.
    bool automationServer = false;

    // The file that loads XML text without adopting its name.
    QString TempXmlFile() const { return root_ + QStringLiteral("Temp/_CalcXML"); }

private:
    QString translated(const QString& text) const;
    // Fills the cleared workspace from a parsed project.
    void loadDocument(const QDomDocument& doc);
    void applyView(int view);
    void applyExprMode(int mode, int equations);
    bool saveWithQuestion(int changed);

    TCalcSpot& spot_;
    TWorkspaceEnv& env_;
    QString root_;
    TExtOptions* extOptions_;
};

} // namespace kx
