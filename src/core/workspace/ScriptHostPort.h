#pragma once
// What the workspace needs from the script host: evaluation and assignment
// in the current engine, the tokenizer and the translations of the short
// notation, the error redirect and the silent flag, and the questions about
// open boards that the analysis of expressions asks. The program's board
// manager answers them; tests answer them with a host of their own.

#include "boards/highlighter/ScriptToken.h"
#include "core/script/ScriptObject.h"
#include "core/values/ValueKind.h"
#include "platform/Dispatch.h"
#include "platform/NumberText.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kx {

// The description of one parameter of a board function or tool method.
// "Present" means the parameter has a name.
struct TParamInfo {
    QString name;     // up to 8 characters
    QString defValue; // up to 12
    QString defUnits; // up to 12
    TValueKind reqType = vkVoid;
    QString description; // up to 80
    bool present() const { return !name.isEmpty(); }
};

// The lines before the program text in the script that defines the program:
// the declaration of the result names and the head of the routine.
inline constexpr int ProgramHeadLines = 2;

class IScriptHostPort {
public:
    // Receives the description of a script error while it is set.
    using ErrorRedirect = std::function<void(const QString& description)>;

    virtual ~IScriptHostPort() = default;

    // Evaluation in the current engine: false (value Null) for an empty text
    // or a failure. EvalShow also writes the script log.
    virtual bool EvalQuiet(const QString& expr, Variant& value) = 0;
    virtual bool EvalShow(const QString& expr, Variant& value) = 0;
    // Assigns a variable (into a data board by its SetData when the name is one).
    virtual bool AssignVar(const QString& name, const QString& valueText) = 0;
    // Assigns a number without composing a statement (a range variable's
    // value at each point of a module's run); by default as a text.
    virtual bool AssignNumber(const QString& name, double value) { return AssignVar(name, roundTripFloat(value)); }
    // Runs statements without reset; a text beginning with "!" is a trace comment.
    virtual bool ExecScript(const QString& text) = 0;
    // The current language is JScript (else VBScript).
    virtual bool IsJScript() const = 0;

    virtual std::vector<TScriptToken> TokenizeScript(const QString& line) = 0;
    // Short function names to «Board.Fn»; throws EM for a duplicated name.
    virtual QString TranslateFunctions(const QString& text) = 0;
    // «Tab[A1:B3]» to «Tab.SubM("A1:B3")»; may throw EM for a text it cannot take.
    virtual QString TranslateBlocks(const QString& text) = 0;
    // The tokenizer's list of variable names.
    virtual void SetVariableNames(const QStringList& names) = 0;
    // The tokenizer in program mode (identifiers are not errors there).
    virtual void SetProgramMode(bool on) = 0;

    // Script errors go to the redirect alone while it is set (an empty function clears it).
    virtual void SetErrorRedirect(ErrorRedirect redirect) = 0;
    // Reports an error as the engine would (an expression's "Error:" result).
    virtual void ScriptError(int line, const QString& description, const QString& sourceLine,
                             int position) = 0;
    virtual bool Silent() const = 0;
    virtual void SetSilent(bool on) = 0;
    // In program view error lines count from the program text, after the
    // ProgramHeadLines lines that precede it in the program's script.
    virtual void SetProgramView(bool on) = 0;

    // Boards.
    virtual bool IsDataBoard(const QString& name) const = 0;
    virtual bool IsUserDataBoard(const QString& name) const = 0;
    // The parameter descriptions of a «Board.Fn» of the function index; false when it is not there.
    virtual bool FunctionParams(const QString& fullName, std::vector<TParamInfo>& params) const = 0;
    // Tool boards: whether one is open, and a method's parameters (false: no such method).
    virtual bool IsToolBoard(const QString& name) const = 0;
    virtual bool ToolMethodParams(const QString& tool, const QString& method,
                                  std::vector<TParamInfo>& params) const = 0;

    virtual void RegisterScriptObject(IScriptObject& object) = 0;
};

// Sets the host's error redirect for a scope and clears it at the end.
class ErrorRedirectScope {
public:
    ErrorRedirectScope(IScriptHostPort& host, bool on, IScriptHostPort::ErrorRedirect redirect)
        : host_(on ? &host : nullptr) {
        if (host_) host_->SetErrorRedirect(std::move(redirect));
    }
    ~ErrorRedirectScope() {
        if (host_) host_->SetErrorRedirect({});
    }
    ErrorRedirectScope(const ErrorRedirectScope&) = delete;
    ErrorRedirectScope& operator=(const ErrorRedirectScope&) = delete;

private:
    IScriptHostPort* host_;
};

} // namespace kx
