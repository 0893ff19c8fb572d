/*
 * Turns a project into XML and back. GetXML writes the project properties, the non-empty
 * expressions, the program when the program view is on, and the non-empty variables as a
 * Korvax_report document; SetXML and loadDocument rebuild the workspace from such a text. OpenXML,
 * SaveXML and CloseProject handle the file side: decoding the bytes, forcing a .kxp name, asking
 * whether to save through the dialogs, and recording recent and last projects in TExtOptions.
 * Every parse goes through parseProject, which refuses nesting that is too deep and retries once
 * on a repaired text. When a window is attached, view and mode changes go through it; otherwise
 * they go straight to the spot.
 */
#include "ProjectFile.h"

#include "core/messages/Messages.h"
#include "core/options/Options.h"
#include "core/system/Files.h"
#include "core/values/NumberFormats.h"
#include "core/values/ValueKind.h"
#include "core/workspace/ScopedValue.h"
#include "databoards/BoardClassId.h"
#include "platform/TextFile.h"
#include "platform/XmlDepth.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx {

namespace {

// Written between every pair of lines and also after the last one.
const QString CrLf = QStringLiteral("\r\n");

// Attribute values and element texts are escaped in full, so that any text
// reads back exactly.
QString escapeAttribute(QString text) {
    // The ampersand must go first; otherwise the '&' of the entities added below would be escaped
    // again, so that '<' would end up as '&amp;lt;'.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Quotes are escaped because attr wraps every value in double quotes.
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    // Line breaks in an attribute would come back as blanks.
    text.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    text.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return text;
}

QString escapeText(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

// A CDATA section cannot hold "]]>": it is split across two sections.
QString cdataSafe(QString text) {
    // For example, 'a]]>b' becomes 'a]]]]><![CDATA[>b': the first section holds 'a]]' and the
    // second '>b', which read back together as 'a]]>b'.
    return text.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

// Gives name="value" with the value escaped, e.g. attr("Id", "a&b") gives Id="a&amp;b".
QString attr(const char* name, const QString& value) {
    return QString::fromLatin1(name) + QStringLiteral("=\"") + escapeAttribute(value) + QLatin1Char('"');
}

// Files written by older versions hold expression, variable and memo texts
// unescaped; a "<" or "&" in them breaks the XML. This escapes such bare
// characters in the text parts of the known layout, so those files still load.
QString repairLegacyLayout(const QString& text) {
    // Group 1 is the opening tag, group 3 the text and group 4 the closing tag of a one-line
    // Expression or Variable element; \2 makes the closing tag's name match the opening one.
    static const QRegularExpression element(
        QStringLiteral(R"(^(\s*<(Expression|Variable)\b[^>]*>)(.*)(</\2>\s*)$)"));
    // Matches only an '&' that does not already start a known entity or a character reference, so
    // text that is already escaped is not escaped twice.
    static const QRegularExpression bareAmpersand(
        QStringLiteral(R"(&(?!(amp|lt|gt|quot|apos|#\d+|#x[0-9A-Fa-f]+);))"));
    auto escapeBare = [](QString s) {
        s.replace(bareAmpersand, QStringLiteral("&amp;"));
        return s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    };
    QStringList lines = text.split(QLatin1Char('\n'));
    // Lines from the one that opens a CDATA section to the one ending in ']]>' are left as they
    // are, since their content is not read as markup.
    bool inCdata = false;
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("<![CDATA["))) inCdata = true;
        if (inCdata) {
            if (trimmed.endsWith(QLatin1String("]]>"))) inCdata = false;
            continue;
        }
        // Only the text between the tags is escaped, e.g. '<Expression>a<b & c</Expression>'
        // becomes '<Expression>a&lt;b &amp; c</Expression>'.
        if (const auto m = element.match(line); m.hasMatch()) {
            line = m.captured(1) + escapeBare(m.captured(3)) + m.captured(4);
        } else if (!trimmed.startsWith(QLatin1Char('<')) && !trimmed.isEmpty()) {
            line = escapeBare(line); // a memo line or an attribute line of the comment
        } else if (trimmed.startsWith(QLatin1Char('<'))) {
            line.replace(bareAmpersand, QStringLiteral("&amp;"));
        }
    }
    // Joining with '\n' gives back the original line breaks, because each '\r' stayed at the end
    // of its split line.
    return lines.join(QLatin1Char('\n'));
}

bool parseProject(const QString& text, QDomDocument& doc, QString* error) {
    if (!xmlDepthWithin(text)) {
        if (error) *error = xmlTooDeepMessage();
        return false;
    }
    QString message;
    int line = 0, column = 0;
    // The text is parsed as it is first, and the repaired text only when that fails. The error
    // reported is the one from the first attempt, with its line and column.
    if (doc.setContent(text, &message, &line, &column)) return true;
    if (doc.setContent(repairLegacyLayout(text))) return true;
    if (error) *error = QStringLiteral("%1 (line %2, position %3)").arg(message).arg(line).arg(column);
    return false;
}

// Returns the direct children with that tag, in document order.
QList<QDomElement> children(const QDomElement& parent, const QString& name) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        out << e;
    return out;
}

// The comparison key, in which letter case and surrounding blanks do not count.
QString norm(const QString& s) {
    return s.trimmed().toLower();
}

} // namespace

// The day is written without a leading zero and the month with one, e.g. day 5 of month 3 gives
// '5/03/' followed by the four-digit year.
QString ProjectDate(const QDateTime& when) {
    return when.date().toString(QStringLiteral("d/MM/yyyy"));
}

QString ProjectDateTime(const QDateTime& when) {
    return ProjectDate(when) + QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
}

QDateTime ParseProjectDate(const QString& text) {
    const QString t = text.trimmed();
    // The formats are tried in this order, so a text that has a time keeps it, and a one-digit
    // month is accepted as well. A text that matches none of them gives an invalid QDateTime.
    for (const char* format : {"d/MM/yyyy hh:mm:ss", "d/M/yyyy hh:mm:ss", "d/MM/yyyy", "d/M/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid()) return dt;
    }
    return {};
}

// Two projects count as the same when, ignoring case and outer blanks, they have the same classid,
// Id and comment text, the same expressions in order, the same program, and the same variable
// texts and names in order. Results, types, dates and the comment's attributes are not compared,
// and a text that does not parse makes the result false.
bool IsSameProject(const QString& a, const QString& b) {
    QDomDocument da, db;
    if (!parseProject(a, da, nullptr) || !parseProject(b, db, nullptr)) {
        DevMsg(QStringLiteral("Error parsing a project"));
        return false;
    }
    const QDomElement ra = da.documentElement(), rb = db.documentElement();
    auto same = [](const QString& x, const QString& y) { return norm(x) == norm(y); };
    if (!same(ra.attribute(QStringLiteral("classid")), rb.attribute(QStringLiteral("classid"))) ||
        !same(ra.attribute(QStringLiteral("Id")), rb.attribute(QStringLiteral("Id"))) ||
        !same(ra.firstChildElement(QStringLiteral("Comment")).text(),
              rb.firstChildElement(QStringLiteral("Comment")).text()))
        return false;
    // A missing Calc_state gives null elements, so both sides get empty lists and still compare as
    // equal.
    const QDomElement sa = ra.firstChildElement(QStringLiteral("Calc_state"));
    const QDomElement sb = rb.firstChildElement(QStringLiteral("Calc_state"));
    const auto ea = children(sa, QStringLiteral("Expression")),
               eb = children(sb, QStringLiteral("Expression"));
    if (ea.size() != eb.size()) return false;
    for (qsizetype i = 0; i < ea.size(); ++i)
        if (!same(ea[i].text(), eb[i].text())) return false;
    if (!same(sa.firstChildElement(QStringLiteral("Program")).text(),
              sb.firstChildElement(QStringLiteral("Program")).text()))
        return false;
    const auto va = children(sa, QStringLiteral("Variable")), vb = children(sb, QStringLiteral("Variable"));
    if (va.size() != vb.size()) return false;
    for (qsizetype i = 0; i < va.size(); ++i)
        if (!same(va[i].text(), vb[i].text()) ||
            !same(va[i].attribute(QStringLiteral("Name")), vb[i].attribute(QStringLiteral("Name"))))
            return false;
    return true;
}

// Registers this object as the spot's store. The spot and the environment are held by reference.
TProjectFile::TProjectFile(TCalcSpot& spot, TWorkspaceEnv& env, QString root, TExtOptions* extOptions)
    : spot_(spot)
    , env_(env)
    , root_(std::move(root))
    , extOptions_(extOptions) {
    spot_.store = this;
}

QString TProjectFile::translated(const QString& text) const {
    // Short function names are saved as «Board.Fn»; a name that cannot be
    // translated (duplicated) is saved as typed.
    try {
        return env_.host ? env_.host->TranslateFunctions(text) : text;
    } catch (const EM&) {
        return text;
    }
}

// Builds the document line by line and joins the lines with CrLf. The declaration is put in front
// last, because its encoding depends on the body.
QString TProjectFile::GetXML() {
    const TProjectProperties& p = spot_.project;
    const TNumberFormat format = env_.opt().numberFormat();
    QStringList lines;
    const QString name = QFileInfo(p.fileName).completeBaseName();
    // The Id attribute is left out for an unnamed project and for the autosave file.
    const QString id = name.isEmpty() || name == QLatin1String(AutosaveName) ? QString() : attr("Id", name);
    lines << QStringLiteral("<Korvax_report ") + id + QStringLiteral(" Proc=\"base\" Version=\"4.1\"") +
                 QStringLiteral(" classid=\"") + p.id.toString(QUuid::WithBraces).toLower() +
                 QStringLiteral("\">");
    lines << QStringLiteral("<Comment ") + attr("Created", ProjectDate(p.created)) + QLatin1Char(' ') +
                 attr("Modified", ProjectDateTime(QDateTime::currentDateTime()));
    if (!p.keywords.isEmpty()) lines << attr("Keywords", p.keywords);
    if (!p.author.isEmpty()) lines << attr("Author", p.author);
    if (!p.hyperlink.isEmpty()) lines << attr("Hyperlink", p.hyperlink);
    // Closes the Comment start tag on whichever line came last: the Modified line or the last
    // optional attribute.
    lines.last() += QLatin1Char('>');
    // A memo made only of blanks is not written.
    if (!p.memo.trimmed().isEmpty()) lines << escapeText(p.memo);
    lines << QStringLiteral("</Comment>") << QString();

    const TExprs& exprs = spot_.Exprs;
    static const QStringList modes = {QStringLiteral("Explicit"), QStringLiteral("Parametric"),
                                      QStringLiteral("Equations")};
    const int mode = exprs.ExprMode();
    lines << QStringLiteral("<Calc_state Language=\"VBScript\" Graph_mode=\"%1\">")
                 .arg(mode >= 0 && mode < 3 ? modes[mode] : QStringLiteral("Unknown"));
    for (int i = 0; i < exprs.Count(); ++i) {
        const TExpr* e = exprs.Expr(i);
        const QString text = e->GetText().trimmed();
        if (text.isEmpty()) continue;
        QString line = QStringLiteral("<Expression ");
        // Expression names are written only outside the explicit mode.
        if (!e->GetName().isEmpty() && mode != emExplicit)
            line += attr("Name", e->GetName()) + QLatin1Char(' ');
        // Only a valid expression gets Res_type and Result. Numbers use the expression precision
        // and notation from the options; other values are written as text.
        if (e->Valid()) {
            line += attr("Res_type", KindName(e->Kind())) + QLatin1Char(' ');
            const Variant& r = e->Result();
            const QString result = r.isNumeric() ? FormatExprValue(r.toDouble(), format) : ValueToText(r);
            if (!result.isEmpty()) line += attr("Result", result);
        }
        lines << line + QLatin1Char('>') + escapeText(translated(text)) + QStringLiteral("</Expression>");
    }
    if (spot_.CalcViewMode() == cvProgram) {
        lines << QStringLiteral("<Program dm=\"xy\">") << QStringLiteral("<![CDATA[")
              << cdataSafe(exprs.GetText()) << QStringLiteral("]]>") << QStringLiteral("</Program>");
    }
    for (int i = 0; i < spot_.Vars.Count(); ++i) {
        const TPmt* v = spot_.Vars.Var(i);
        // Variables whose raw text is empty or blank are skipped, so after a reload they are not
        // there.
        const QString value = v->RawText().trimmed();
        if (value.isEmpty()) continue;
        QString line = QStringLiteral("<Variable ") + attr("Name", v->GetName()) + QLatin1Char(' ');
        if (v->TypeIndicatorVisible())
            line += attr("Req_type", KindName(v->RequiredType())) + QLatin1Char(' ');
        // A variable in the range state is recorded as a double, whatever kind its current value
        // has.
        const bool range = v->Status() == vsRange;
        line += attr("Res_type", range ? KindName(vkDouble) : KindName(ValueKindOf(v->Value()))) +
                QLatin1Char(' ');
        const Variant& x = v->Value();
        const QString result = x.isNumeric() ? FormatVarValue(x.toDouble(), format) : ValueToText(x);
        if (!result.isEmpty()) line += attr("Result", result);
        lines << line + QLatin1Char('>') + escapeText(translated(value)) + QStringLiteral("</Variable>");
    }
    lines << QStringLiteral("</Calc_state>") << QString() << QStringLiteral("</Korvax_report>");
    const QString body = lines.join(CrLf) + CrLf;
    // The declared encoding is the one chosen for the body; SaveXML chooses the encoding for the
    // whole text in the same way.
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                                    .arg(textfile::encodingName(textfile::encodingFor(body)));
    return declaration + CrLf + body;
}

// Goes through the window when one is attached; otherwise it sets the spot's view mode directly.
void TProjectFile::applyView(int view) {
    if (window)
        window->SetView(view);
    else
        spot_.SetViewMode(view);
}

void TProjectFile::applyExprMode(int mode, int equations) {
    if (window) {
        window->SetExprMode(mode, equations);
        return;
    }
    // Without a window, the number of equations is set before the mode is switched.
    if (mode == emEquations) spot_.Exprs.SetEquations(equations);
    spot_.Exprs.SetExprMode(mode);
}

bool TProjectFile::SetXML(const QString& text) {
    // A text that cannot be read leaves the workspace as it was.
    QDomDocument doc;
    QString error;
    // Parsing happens before ClearAll, and a failure throws EM with the parser's message. After
    // loading, the content is updated, no item is active (-1) and StackIt is called.
    if (!parseProject(text, doc, &error)) throw EM(error);
    spot_.ClearAll();
    loadDocument(doc);
    spot_.UpdateContent();
    spot_.ActivateItem(-1);
    spot_.StackIt();
    return true;
}

void TProjectFile::loadDocument(const QDomDocument& doc) {
    ScopedValue loading(spot_.loading, true);
    TProjectProperties& p = spot_.project;
    const QDomElement root = doc.documentElement();
    const QDomElement comment = root.firstChildElement(QStringLiteral("Comment"));
    QString created;
    // Version 4.0 files keep the memo in a Memo element and the creation date in the root's
    // Date_time. They get a new class id.
    if (root.attribute(QStringLiteral("Version")) == QLatin1String("4.0")) {
        p.id = NewBoardClassId();
        p.memo = root.firstChildElement(QStringLiteral("Memo")).text().trimmed();
        created = root.attribute(QStringLiteral("Date_time"));
    } else {
        p.id = QUuid::fromString(root.attribute(QStringLiteral("classid")));
        p.memo = comment.text().trimmed();
        created = comment.attribute(QStringLiteral("Created"));
    }
    // A missing or unreadable creation date falls back to the file's modification time, or to now
    // when the file does not exist. The modified time is always set to now.
    p.created = ParseProjectDate(created);
    if (!p.created.isValid()) {
        const QFileInfo info(p.fileName);
        p.created = info.exists() ? info.lastModified() : QDateTime::currentDateTime();
    }
    p.modified = QDateTime::currentDateTime();
    p.keywords = comment.attribute(QStringLiteral("Keywords"));
    p.author = comment.attribute(QStringLiteral("Author"));
    p.hyperlink = comment.attribute(QStringLiteral("Hyperlink"));

    const QDomElement state = root.firstChildElement(QStringLiteral("Calc_state"));
    const auto variables = children(state, QStringLiteral("Variable"));
    // A reduced view switches to the expression view when the file has variables.
    if (!variables.isEmpty() && window && window->View() == cvReduced) applyView(cvExpression);
    for (qsizetype i = 0; i < variables.size(); ++i) {
        // Existing variable slots are reused in order, and new ones are added for the rest.
        TPmt* v = i < spot_.Vars.Count() ? spot_.Vars.Var(int(i)) : spot_.Vars.AddVar(QString(), QString());
        const QDomElement& e = variables[i];
        // Each variable is rebuilt from the text 'Name = value', e.g. Name="x" with text "2*a"
        // gives 'x = 2*a'. Res_type and Result are not read back.
        v->SetText(e.attribute(QStringLiteral("Name")) + QStringLiteral(" = ") + e.text());
        v->SetParamName(v->Name());
        if (e.hasAttribute(QStringLiteral("Req_type")))
            v->SetRequiredType(KindOfName(e.attribute(QStringLiteral("Req_type"))));
    }
    spot_.Vars.ArrangeVars();

    const auto expressions = children(state, QStringLiteral("Expression"));
    const QString mode = state.attribute(QStringLiteral("Graph_mode"));
    if (mode == QLatin1String("Explicit"))
        applyExprMode(emExplicit, 0);
    else if (mode == QLatin1String("Parametric"))
        applyExprMode(emParametric, 0);
    else if (mode == QLatin1String("Equations"))
        applyExprMode(emEquations, std::clamp(int(expressions.size()), int(TExprs::MinEquations),
                                              int(TExprs::MaxEquations)));
    // Expressions beyond the slots the mode provides are not loaded. They are listed by position,
    // counted from 1, and by text in a single message.
    QStringList dropped;
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        if (i < spot_.Exprs.Count())
            spot_.Exprs.Expr(int(i))->SetText(expressions[i].text());
        else
            dropped << QStringLiteral("%1: %2").arg(i + 1).arg(expressions[i].text().trimmed());
    }
    if (!dropped.isEmpty())
        ShowMsg(QStringLiteral("Not enough room for expressions (%1)").arg(expressions.size()) +
                QStringLiteral("\nNot loaded:\n") + dropped.join(QLatin1Char('\n')));

    // A non-empty Program switches to the program view before its text is set. Without one, a
    // workspace left in the program view returns to the expression view.
    const QString program = state.firstChildElement(QStringLiteral("Program")).text().trimmed();
    if (!program.isEmpty()) {
        applyView(cvProgram);
        spot_.Exprs.SetProgramText(program);
    } else if (spot_.CalcViewMode() == cvProgram) {
        applyView(cvExpression);
    }
}

bool TProjectFile::OpenXML(const QString& fileName) {
    // An open project is closed first, with its changed state taken from the spot (-1), which can
    // lead to a save question.
    if (!spot_.IsEmpty()) CloseProject(-1);
    // The temporary XML file never becomes the project's name.
    if (fileName != TempXmlFile()) spot_.project.fileName = fileName;
    // An empty or missing name gives an empty project with a new class id instead of an error. Any
    // name set just above is kept.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        spot_.ClearAll();
        spot_.project.id = NewBoardClassId();
        spot_.UpdateContent();
        spot_.ActivateItem(-1);
        if (spot_.onFileNameChanged) spot_.onFileNameChanged();
        return true;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EM(QStringLiteral("The project \"%1\" cannot be read.").arg(fileName), file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    // The name changed already: the window shows it whether the text loads or not.
    struct NameChanged {
        TCalcSpot& spot;
        ~NameChanged() {
            if (spot.onFileNameChanged) spot.onFileNameChanged();
        }
    } nameChanged{spot_};
    return SetXML(textfile::decodeXml(bytes));
}

bool TProjectFile::SaveXML(const QString& fileName) {
    // Without a given name, the current file name is used. With neither, an empty workspace is not
    // saved and false is returned; otherwise NextProjectName supplies a name.
    QString name = fileName.isEmpty() ? spot_.project.fileName : fileName;
    if (name.isEmpty()) {
        if (spot_.IsEmpty()) return false;
        name = NextProjectName(QString(), root_);
    }
    QFileInfo info(name);
    // The extension is forced to .kxp, e.g. 'dir/calc.txt' becomes 'dir/calc.kxp'. A folder that
    // does not exist sends the file to the root's Projects folder instead.
    name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".kxp");
    if (!QFileInfo(info.path()).isDir())
        name = root_ + QStringLiteral("Projects/") + info.completeBaseName() + QStringLiteral(".kxp");
    // The name is stored before GetXML runs, so the Id attribute follows the final name.
    spot_.project.fileName = name;
    const QString text = GetXML();
    QString error;
    if (!textfile::writeBytes(name, textfile::encode(text, textfile::encodingFor(text)), &error))
        throw EM(QStringLiteral("The project \"%1\" cannot be saved: %2").arg(name, error), error);
    if (spot_.onFileNameChanged) spot_.onFileNameChanged();
    return true;
}

bool TProjectFile::saveWithQuestion(int changed) {
    // A negative value asks the spot; 1 means changed, and any other value means unchanged.
    const bool isChanged = changed < 0 ? spot_.IsChanged() : changed == 1;
    if (!isChanged) return true;
    // With the rule 'No', nothing is ever saved. 'Prompt' asks through the dialogs, or saves at
    // once when there are none. Any other value opens the file dialog, or saves under the current
    // name when there are no dialogs.
    const QString rule = env_.opt().autoSaveKXp;
    if (rule == QLatin1String("No")) return true;
    IProjectDialogs::SaveAnswer answer = IProjectDialogs::SaveDialog;
    if (rule == QLatin1String("Prompt"))
        answer = dialogs ? dialogs->AskToSave(spot_.ProjectName(false)) : IProjectDialogs::SaveIt;
    if (answer == IProjectDialogs::DoNotSave) return true;
    if (answer == IProjectDialogs::SaveIt || !dialogs) return SaveXML(QString());
    QString chosen = spot_.project.fileName;
    // When the file dialog returns false, nothing is saved and the result is still true.
    if (dialogs->ProjectDialog(chosen)) return SaveXML(chosen);
    return true;
}

bool TProjectFile::CloseProject(int changed) {
    // Nothing is saved under an automation server. When the program closes and the last project is
    // to be reopened, an unnamed project gets the autosave name in Projects. The autosave file is
    // saved without asking, other files get the usual question, and the name is then recorded as
    // the last project.
    if (!spot_.IsEmpty() && !automationServer) {
        if (programClosing && env_.opt().retrieveLastProject) {
            if (spot_.project.fileName.isEmpty())
                spot_.project.fileName = root_ + QStringLiteral("Projects/") + QLatin1String(AutosaveName) +
                                         QStringLiteral(".kxp");
            if (QFileInfo(spot_.project.fileName).completeBaseName() == QLatin1String(AutosaveName))
                SaveXML(QString());
            else
                saveWithQuestion(changed);
            if (extOptions_) extOptions_->theLastProject = spot_.project.fileName;
        } else {
            saveWithQuestion(changed);
        }
    }
    // Any file that exists goes to the recent list, even when nothing was saved. Then the spot is
    // cleared and that result is returned.
    if (extOptions_ && !spot_.project.fileName.isEmpty() && QFileInfo::exists(spot_.project.fileName))
        extOptions_->AddRecentProject(spot_.project.fileName);
    return spot_.ClearAll();
}

} // namespace kx
