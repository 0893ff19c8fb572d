/*
 * Implements a test script host that runs script text through a real ScriptEngine, records each
 * statement and expression it is given in log, and sorts engine errors into dialogs or redirected.
 * Boards become named objects in the engine; adding one resets the engine and refreshes the
 * highlighter's word lists, so tokenizing recognizes the new names. Functions are indexed both by
 * lowercase short name (to «Board.Fn») and by full name, which lets TranslateFunctions rewrite
 * bare calls and reject ambiguous ones. TranslateBlocks rewrites bracket syntax on data boards
 * into SubM calls.
 */
#include "TestHost.h"

#include "core/messages/Messages.h"

namespace kx::test {

TestDataBoard::TestDataBoard()
    : DispatchObject(QStringLiteral("TestDataBoard")) {
    // SetData stores its argument and counts its calls, so tests can check how often AssignVar
    // reached a board.
    function(
        QStringLiteral("SetData"),
        [this](Args& a) {
            data = a[0];
            ++setCount;
            return Variant();
        },
        1, 1);
    function(
        QStringLiteral("SubM"), [](Args& a) { return Variant(a[0].toString()); }, 1, 1);
    function(
        QStringLiteral("Data"), [this](Args&) { return data; }, 0, 0);
}

TestFuncBoard::TestFuncBoard(const QString& name)
    : DispatchObject(name) {}

void TestFuncBoard::add(const QString& fn, std::function<double(const std::vector<double>&)> body, int args) {
    function(
        fn,
        [body](Args& a) {
            // Every argument is converted to double in order, and body gets exactly as many values
            // as the engine passed.
            std::vector<double> xs;
            for (int i = 0; i < a.size(); ++i)
                xs.push_back(a[i].toDouble());
            return Variant(body(xs));
        },
        args, args);
}

TestHost::TestHost(std::unique_ptr<ScriptEngine> engine)
    : engine_(std::move(engine)) {
    // The callback captures this; engine_ is a member, so it is destroyed together with the host
    // the callback points to.
    engine_->setErrorCallback(
        [this](const ScriptErrorInfo& e) { ScriptError(e.line, e.description, e.sourceLine, e.position); });
    // The highlighter gets its word lists, including the fixed data methods, before any board is
    // added.
    updateWordLists();
}

TestHost::~TestHost() = default;

void TestHost::ScriptError(int line, const QString& description, const QString& sourceLine, int position) {
    lastError = description + QStringLiteral(" in \"") + sourceLine + QLatin1Char('"');
    lastErrorLine = programView_ && line > ProgramHeadLines ? line - ProgramHeadLines : line;
    (void)position;
    // A redirect wins over both silent mode and dialogs; lastError is still set first.
    if (redirect_) {
        redirected << description;
        redirect_(description);
        return;
    }
    // An empty description still yields a dialog entry, with generic text.
    if (!silent_) dialogs << (description.isEmpty() ? QStringLiteral("Undefined script error") : description);
}

bool TestHost::EvalQuiet(const QString& expr, Variant& value) {
    value = Variant::null();
    // A blank expression returns false without logging or touching the engine; value is already
    // null.
    if (expr.trimmed().isEmpty()) return false;
    log << QStringLiteral("# ") + expr;
    // For "1+2" this runs "Option Explicit", "dim s_", "s_ = 1+2", then evaluates s_ to 3. If
    // execution fails, value stays null.
    if (!jscript()) {
        // As the program evaluates with "OptionExplicit" on: an undefined name is an error.
        if (!engine_->execute(QStringLiteral("Option Explicit\r\ndim s_\r\ns_ = ") + expr +
                              QStringLiteral("\r\n")))
            return false;
        value = engine_->evaluate(QStringLiteral("s_"));
        return !value.isNull();
    }
    value = engine_->evaluate(expr);
    // An empty result counts as an error only when the engine reports a nonzero error number;
    // otherwise it is a success.
    if (value.isEmpty() && engine_->lastError().number != 0) value = Variant::null();
    return !value.isNull();
}

bool TestHost::EvalShow(const QString& expr, Variant& value) {
    // Display differs only through ScriptError, which follows the silent and redirect settings.
    return EvalQuiet(expr, value);
}

bool TestHost::AssignVar(const QString& name, const QString& valueText) {
    QString text = valueText;
    // Other texts pass through unchanged, and VBScript keeps Null and Empty as written.
    if (jscript()) {
        // The language's spellings of the empty values.
        if (text == QStringLiteral("Null"))
            text = QStringLiteral("null");
        else if (text == QStringLiteral("Empty"))
            text = QStringLiteral("undefined");
    }
    // A data board is assigned through its SetData method, not by assignment. For board M and text
    // 5 in VBScript this runs "call M.SetData(5)".
    if (IsDataBoard(name)) {
        const QString call = (jscript() ? QString() : QStringLiteral("call ")) + name +
                             QStringLiteral(".SetData(") + text + QLatin1Char(')');
        log << QStringLiteral(": ") + call;
        return engine_->execute(call);
    }
    const QString statement = name + QStringLiteral(" = ") + text;
    log << QStringLiteral(": ") + statement;
    if (engine_->execute(statement)) return true;
    // On failure the variable is set to null so it does not keep an earlier value; the result is
    // still false.
    engine_->execute(name + QStringLiteral(" = ") +
                     (jscript() ? QStringLiteral("null") : QStringLiteral("Null")));
    return false;
}

bool TestHost::ExecScript(const QString& text) {
    log << text;
    // Text starting with '!' is logged but never executed.
    if (text.startsWith(QLatin1Char('!'))) return false;
    return engine_->execute(text);
}

std::vector<TScriptToken> TestHost::TokenizeScript(const QString& line) {
    QString text = line;
    // Everything from the first apostrophe on is cut before scanning.
    const int quote = text.indexOf(QLatin1Char('\''));
    if (quote >= 0) text.truncate(quote);
    text = text.trimmed();
    std::vector<TScriptToken> tokens;
    for (const TSynToken& t : syn.ScanLine(text))
        tokens.push_back({t.Text, t.Start + 1, int(t.Text.size()), t.Kind});
    // A function token, a dot and a function token merge into one token. For example "B", ".",
    // "Sin" become "B.Sin" with length 5, keeping the first token's kind. After the erase, i still
    // points at the merged token.
    for (size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].Kind == tkFunction && tokens[i + 1].Text == QStringLiteral(".") &&
            tokens[i + 2].Kind == tkFunction) {
            tokens[i].Text += QLatin1Char('.') + tokens[i + 2].Text;
            tokens[i].Length = int(tokens[i].Text.size());
            tokens.erase(tokens.begin() + long(i) + 1, tokens.begin() + long(i) + 3);
        }
    }
    return tokens;
}

QString TestHost::TranslateFunctions(const QString& text) {
    const std::vector<TScriptToken> tokens = TokenizeScript(text);
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        QString t = tokens[i].Text;
        // A name after a dot is already qualified and is left alone.
        const bool afterDot = i > 0 && tokens[i - 1].Text == QStringLiteral(".");
        if (tokens[i].Kind == tkFunction && !afterDot && shortIndex_.contains(t.toLower()) &&
            !TSynVBScriptSyn::IsInternalFunction(t)) {
            // An ambiguous short name throws instead of picking one board.
            if (duplicated_.contains(t.toLower()))
                throw EM(QStringLiteral("Duplicated function name \"") + t +
                         QStringLiteral("\".\nUse full syntax: Brd.Fn"));
            t = shortIndex_.value(t.toLower());
        }
        out += t;
    }
    return out;
}

QString TestHost::TranslateBlocks(const QString& text) {
    QString s = text;
    for (const QString& b : dataBoardNames_) {
        int from = 0;
        for (;;) {
            // The search is case-insensitive. The closing bracket is replaced before the opening
            // one so that the offset open stays valid; "M[a]" becomes M.SubM("a"). Searching
            // resumes at open, past the board name.
            const int at = s.indexOf(b + QLatin1Char('['), from, Qt::CaseInsensitive);
            if (at < 0) break;
            const int open = at + int(b.size());
            const int close = s.indexOf(QLatin1Char(']'), open);
            if (close < 0) break;
            s.replace(close, 1, QStringLiteral("\")"));
            s.replace(open, 1, QStringLiteral(".SubM(\""));
            from = open;
        }
    }
    return s;
}

bool TestHost::IsDataBoard(const QString& name) const {
    return dataBoards_.contains(name.toLower());
}

bool TestHost::IsUserDataBoard(const QString& name) const {
    auto it = dataBoards_.find(name.toLower());
    // The pair's second member is the user flag given to addDataBoard.
    return it != dataBoards_.end() && it->second;
}

bool TestHost::FunctionParams(const QString& fullName, std::vector<TParamInfo>& params) const {
    auto it = fullIndex_.find(fullName.toLower());
    if (it == fullIndex_.end()) return false;
    params = *it;
    return true;
}

bool TestHost::IsToolBoard(const QString& name) const {
    return tools_.contains(name.toLower());
}

bool TestHost::ToolMethodParams(const QString& tool, const QString& method,
                                std::vector<TParamInfo>& params) const {
    auto t = tools_.find(tool.toLower());
    if (t == tools_.end()) return false;
    auto m = t->find(method.toLower());
    if (m == t->end()) return false;
    params = *m;
    return true;
}

void TestHost::RegisterScriptObject(IScriptObject& object) {
    // Objects are keyed by ObjName, so re-registering a name overwrites the entry, but
    // registrations still counts each call.
    objects[object.ObjName()] = &object;
    ++registrations;
    engine_->addNamedObject(object.ObjName(), object.ObjDispatch());
}

Ref<TestDataBoard> TestHost::addDataBoard(const QString& name, bool user) {
    Ref<TestDataBoard> b(new TestDataBoard);
    // The map key is lowercase, while dataBoardNames_ keeps the given spelling for the engine,
    // highlighter and TranslateBlocks; adding a name twice appends it twice.
    dataBoards_[name.toLower()] = {b, user};
    dataBoardNames_ << name;
    engine_->addNamedObject(name, b);
    engine_->reset();
    updateWordLists();
    return b;
}

Ref<TestFuncBoard> TestHost::addFuncBoard(const QString& name) {
    Ref<TestFuncBoard> b(new TestFuncBoard(name));
    funcBoards_ << name;
    engine_->addNamedObject(name, b);
    engine_->reset();
    updateWordLists();
    return b;
}

void TestHost::addFunction(const QString& board, const QString& fn, std::vector<TParamInfo> params) {
    const QString full = board + QLatin1Char('.') + fn;
    // If a short name already points to another board, it is marked duplicated and the first
    // mapping is kept. Sin on A, then on B, keeps "A.Sin", and a bare Sin then throws in
    // TranslateFunctions.
    if (shortIndex_.contains(fn.toLower()) &&
        !shortIndex_.value(fn.toLower()).startsWith(board + QLatin1Char('.')))
        duplicated_ << fn.toLower();
    else
        shortIndex_[fn.toLower()] = full;
    // The full index is updated in every case, so FunctionParams still finds both «A.Sin» and
    // «B.Sin».
    fullIndex_[full.toLower()] = std::move(params);
    updateWordLists();
}

void TestHost::addTool(const QString& name, const QMap<QString, std::vector<TParamInfo>>& methods) {
    // Method names are lowercased so that ToolMethodParams is case-insensitive; re-adding a tool
    // replaces all its methods.
    QMap<QString, std::vector<TParamInfo>> lower;
    for (auto it = methods.begin(); it != methods.end(); ++it)
        lower[it.key().toLower()] = it.value();
    tools_[name.toLower()] = lower;
    QStringList toolNames, methodNames;
    // The highlighter lists are rebuilt from all tools, in lowercase; method names shared by
    // several tools appear once per tool.
    for (auto it = tools_.begin(); it != tools_.end(); ++it) {
        toolNames << it.key();
        for (auto m = it->begin(); m != it->end(); ++m)
            methodNames << m.key();
    }
    syn.SetToolBoards(toolNames);
    syn.SetToolMethods(methodNames);
}

void TestHost::updateWordLists() {
    syn.SetFunctionBoards(funcBoards_);
    QStringList shorts;
    for (auto it = shortIndex_.begin(); it != shortIndex_.end(); ++it)
        shorts << it.key();
    syn.SetFunctionNames(shorts);
    syn.SetDataBoards(dataBoardNames_);
    // This list is fixed and the same for every data board, independent of the methods
    // TestDataBoard registers.
    syn.SetDataMethods({QStringLiteral("nCol"), QStringLiteral("nRow"), QStringLiteral("Col"),
                        QStringLiteral("Row"), QStringLiteral("SubM"), QStringLiteral("SubI"),
                        QStringLiteral("Data"), QStringLiteral("Elem"), QStringLiteral("SetData"),
                        QStringLiteral("SetElem"), QStringLiteral("SetCol"), QStringLiteral("SetRow"),
                        QStringLiteral("IsEqualTo"), QStringLiteral("ExportStr")});
}

} // namespace kx::test
