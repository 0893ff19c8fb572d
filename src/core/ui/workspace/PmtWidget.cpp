/*
 * Shows one TPmt variable as a framed row: a name edit, a type indicator, a thin splitter strip, a
 * value field and a result panel. ShowModel writes the variable into these with showing_ set, so
 * the name edit's signals do not write back. User changes go through change(), which does nothing
 * once alive() is false and otherwise applies the change to pmt_ and emits edited. The value field
 * sends its text through pmt_.SetValue. Context menus are built when they are requested, and an
 * event filter turns double-clicks into the variable report and wheel turns on the result panel
 * into value steps.
 */
#include "core/ui/workspace/PmtWidget.h"

#include "core/options/Options.h"
#include "core/text/TextHelpers.h"
#include "core/ui/workspace/FieldMenus.h"
#include "core/ui/workspace/FieldStyle.h"
#include "core/ui/workspace/HintRelay.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/workspace/variables/Variables.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kx {

namespace {

// Splitter colour when the variable's name gives a warning.
const QColor Orange(255, 165, 0);
// Smallest width of a visible result panel.
constexpr int ResultStartWidth = 5;
// Fixed width a result panel asks for when it shows an error, whatever the text length.
constexpr int ErrorResultWidth = 15;

QColor nameColour(TNameColour colour) {
    switch (colour) {
    case TNameColour::Block:
        return QColor(128, 0, 0);
    case TNameColour::Wrong:
        return QColor(Qt::red);
    case TNameColour::Normal:
        break;
    }
    // Normal names, and any value not matched above, are drawn black.
    return QColor(Qt::black);
}

QString nameHintOf(const TPmt& pmt) {
    // A name hint without a long part gets "Variable name" as its long part; otherwise it is used
    // as it is.
    return HintPart(1, pmt.nameHint).isEmpty() ? SetHintPart(1, pmt.nameHint, QStringLiteral("Variable name"))
                                               : pmt.nameHint;
}

} // namespace

PmtWidget::PmtWidget(TPmt& pmt, const TOptions& options, TSynVBScriptSyn& highlighter, HintRelay& hints,
                     QWidget* parent)
    : QFrame(parent)
    , pmt_(pmt)
    , options_(options)
    , name_(new QLineEdit(this))
    , type_(new QLabel(this))
    , splitter_(new QFrame(this))
    , value_(new OneLineField(highlighter, TKeyTarget::VariableValue, this))
    , result_(new QLabel(this)) {
    // The value field writes into pmt_.cbValue only while this widget is alive.
    value_->Bind(&pmt_.cbValue);
    value_->SetAliveCheck([this] { return alive(); });
    // Widgets are laid out before hints, signals and menus are connected; ApplyOptions runs last,
    // so fonts and the frame colour are set on finished widgets.
    layOut();
    watchHints(hints);
    connectEdits();
    connectMenus();
    ApplyOptions();
}

void PmtWidget::layOut() {
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(name_);
    layout->addWidget(type_);
    // The splitter is a 3-pixel coloured strip between name and value; showName colours it.
    layout->addWidget(splitter_);
    // Only the value field stretches; the result panel gets a fixed width in showResult.
    layout->addWidget(value_, 1);
    layout->addWidget(result_);
    splitter_->setFixedWidth(3);
    splitter_->setAutoFillBackground(true);
    name_->setFrame(false);
    type_->setAutoFillBackground(true);
    result_->setAutoFillBackground(true);
}

void PmtWidget::watchHints(HintRelay& hints) {
    hints.Watch(name_, nameHintOf(pmt_));
    hints.Watch(value_->Edit(), pmt_.cbValue.hint);
    // The type indicator starts with an empty hint; showType fills it in.
    hints.Watch(type_, QString());
    hints.Watch(result_, QStringLiteral("| Current variable value"));
    // Double-clicks on the name and indicator, the wheel on the result panel.
    name_->installEventFilter(this);
    type_->installEventFilter(this);
    result_->installEventFilter(this);
}

void PmtWidget::connectEdits() {
    connect(name_, &QLineEdit::textEdited, this, &PmtWidget::nameTyped);
    connect(name_, &QLineEdit::cursorPositionChanged, this, &PmtWidget::SyncNameSelection);
    connect(name_, &QLineEdit::selectionChanged, this, &PmtWidget::SyncNameSelection);
    // The value text goes to the variable through SetValue, not directly to cbValue.
    connect(value_, &OneLineField::userEdited, this, [this](const QString& text) { pmt_.SetValue(text); });
    connect(value_, &OneLineField::edited, this, &PmtWidget::edited);
    // Enter in the value field asks for a calculation directly.
    connect(value_, &OneLineField::enterPressed, this, &PmtWidget::calculateRequested);
    // Ctrl+D itself belongs to the main window's Delete command, which empties
    // the active item: a second shortcut here would make the key ambiguous.
}

void PmtWidget::connectMenus() {
    // The builder is called at click time, so each menu reflects the current state. A builder that
    // returns null, such as the type menu of an empty variable, shows nothing.
    auto menuOn = [this](QWidget* w, QMenu* (PmtWidget::*build)()) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w, build](const QPoint& p) {
            if (alive()) PopUp((this->*build)(), w->mapToGlobal(p));
        });
    };
    menuOn(value_->Edit(), &PmtWidget::BuildValueMenu);
    menuOn(type_, &PmtWidget::BuildTypeMenu);
    // The indicator hides without a required type: the name offers the type menu too.
    menuOn(name_, &PmtWidget::BuildTypeMenu);
    menuOn(result_, &PmtWidget::BuildResultMenu);
}

void PmtWidget::ApplyOptions() {
    const QFont font = FieldFont(options_.varsFontName, options_.varsFontSize);
    name_->setFont(font);
    type_->setFont(font);
    result_->setFont(font);
    value_->SetFieldFont(options_.varsFontName, options_.varsFontSize);
    QPalette pal = palette();
    // The options' colour for the area around variables fills this frame's background.
    pal.setColor(QPalette::Window, ColourOf(options_.varsAroundColor));
    setPalette(pal);
    setAutoFillBackground(true);
}

void PmtWidget::Detach() {
    // A detached widget is hidden and disabled so that it no longer takes input.
    detached_ = true;
    hide();
    setEnabled(false);
}

template <class F> void PmtWidget::change(F&& f) {
    // Every user change goes through here: nothing happens after the variable is gone, and each
    // applied change emits edited exactly once.
    if (!alive()) return;
    f();
    emit edited();
}

void PmtWidget::ShowModel() {
    if (!alive()) return;
    // While this is set, writing the name edit does not trigger nameTyped or SyncNameSelection.
    showing_ = true;
    showName();
    showType();
    value_->ShowModel(options_.markedColor);
    HintRelay::SetHint(value_->Edit(), pmt_.cbValue.hint);
    showResult();
    showing_ = false;
}

void PmtWidget::showName() {
    const QString text = pmt_.eName.Text();
    // The name and its caret are replaced only when the text differs, so the caret stays while the
    // user types.
    if (name_->text() != text) {
        name_->setText(text);
        name_->setCursorPosition(pmt_.eName.SelStart());
    }
    // A protected variable's name is read-only and has the read-only grey background.
    name_->setReadOnly(pmt_.Protected());
    QPalette pal = name_->palette();
    pal.setColor(QPalette::Text, nameColour(pmt_.NameColour()));
    pal.setColor(QPalette::Base, pmt_.Protected() ? FieldColours::ReadOnly : FieldColours::Editable);
    name_->setPalette(pal);
    const int textWidth = name_->fontMetrics().horizontalAdvance(text);
    // The name width follows its text: max(30, 1.6 * text width) + 17, so 50 pixels of text give
    // 97 and a short name gives 47.
    name_->setFixedWidth(std::max(30, int(1.6 * textWidth)) + 17);
    HintRelay::SetHint(name_, nameHintOf(pmt_));
    QPalette split = splitter_->palette();
    split.setColor(QPalette::Window, pmt_.NameWarns() ? Orange : palette().color(QPalette::Mid));
    splitter_->setPalette(split);
}

void PmtWidget::showType() {
    type_->setVisible(pmt_.TypeIndicatorVisible());
    type_->setText(pmt_.TypeIndicatorText());
    QPalette pal = type_->palette();
    // The indicator is green when the value fits the required type and red otherwise.
    pal.setColor(QPalette::WindowText, pmt_.TypeIndicatorOk() ? FieldColours::Fits : FieldColours::Wrong);
    type_->setPalette(pal);
    HintRelay::SetHint(type_, QStringLiteral("| Variable type = ") + KindName(pmt_.RequiredType()));
}

void PmtWidget::showResult() {
    if (!pmt_.ResultVisible()) {
        result_->hide();
        // Resetting the width lets the next visible result start small again instead of keeping an
        // old, larger width.
        resultWidth_ = 0;
        return;
    }
    const bool error = pmt_.ResultIsError();
    result_->setText(pmt_.ResultText());
    QPalette pal = result_->palette();
    pal.setColor(QPalette::WindowText, error ? QColor(Qt::red) : QColor(Qt::black));
    result_->setPalette(pal);
    // For example, a non-error text 40 pixels wide asks for int(1.35 * 40) + 10 = 64.
    const int wanted = error ? ErrorResultWidth
                             : int(1.35 * result_->fontMetrics().horizontalAdvance(pmt_.ResultText())) + 10;
    // The panel grows with its text and never shrinks while it shows.
    resultWidth_ = std::max({resultWidth_, ResultStartWidth, wanted});
    result_->setFixedWidth(resultWidth_);
    const bool focused = name_->hasFocus() || value_->Edit()->hasFocus();
    // The vertical-resize cursor appears only for a variable whose status is vsRange while the
    // name or value has the focus.
    result_->setCursor(pmt_.Status() == vsRange && focused ? Qt::SizeVerCursor : Qt::ArrowCursor);
    result_->show();
}

void PmtWidget::nameTyped(const QString& text) {
    if (showing_ || !alive()) return;
    // When filtering drops characters, the caret moves back by the number removed, never below 0:
    // typing "a b" with the caret at 3 filters to "ab" and leaves it at 2.
    const QString filtered = FilterNameTyping(text);
    if (filtered != text) {
        const int cursor = std::max(0, name_->cursorPosition() - int(text.size() - filtered.size()));
        name_->setText(filtered);
        name_->setCursorPosition(cursor);
    }
    const int cursor = name_->cursorPosition();
    // The name and caret are stored together inside a single change, so edited is emitted once for
    // both.
    change([&] {
        pmt_.SetName(filtered);
        pmt_.eName.Select(cursor, 0);
    });
}

void PmtWidget::SyncNameSelection() {
    // Calc_'s selection operations work on the name while it has the focus.
    if (showing_ || !alive()) return;
    if (name_->hasSelectedText())
        pmt_.eName.Select(name_->selectionStart(), int(name_->selectedText().size()));
    else
        pmt_.eName.Select(name_->cursorPosition(), 0);
}

bool PmtWidget::eventFilter(QObject* watched, QEvent* event) {
    // A stale widget handles nothing itself; events pass on to the filtered widgets.
    if (!alive()) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick && (watched == name_ || watched == type_)) {
        ShowReport();
        // A double-click on the name or type indicator opens the report and is consumed.
        return true;
    }
    if (event->type() == QEvent::Wheel && watched == result_) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Each wheel event moves one step, up or down by the sign of the vertical delta; edited is
        // emitted only when WheelStep reports a change.
        if (delta != 0 && pmt_.WheelStep(delta > 0 ? 1 : -1)) emit edited();
        // The wheel event is consumed even with zero delta, so it does not reach the parent.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void PmtWidget::ShowReport() {
    auto* window = new QDialog(this);
    // The non-modal dialog deletes itself on close and shows the report as it was when opened; it
    // does not update later.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Internal Variable Report"));
    auto* text = new QPlainTextEdit(pmt_.VarReport(), window);
    text->setReadOnly(true);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    window->resize(320, 260);
    window->show();
}

QMenu* PmtWidget::BuildValueMenu() {
    QLineEdit* edit = value_->Edit();
    if (!edit->hasSelectedText()) {
        // Inside the units brackets the menu works on the unit word at the cursor.
        const TTextSpan word = UnitWordAt(edit->text(), edit->cursorPosition());
        // This changes the edit's real selection before the menu appears, so the menu offers unit
        // conversions for that word.
        if (word.length > 0) edit->setSelection(word.start, word.length);
    }
    const bool hasSelection = edit->hasSelectedText();
    auto* menu = new QMenu(this);
    if (hasSelection) {
        // With a selection, the menu offers conversions instead of Protect, Default Value and
        // Default Units.
        addUnitConversions(menu);
    } else {
        QAction* protect = menu->addAction(QStringLiteral("Protect"));
        protect->setCheckable(true);
        protect->setChecked(pmt_.Protected());
        connect(protect, &QAction::triggered, this,
                [this] { change([this] { pmt_.SetProtect(!pmt_.Protected()); }); });
        QAction* def = menu->addAction(QStringLiteral("Default Value"));
        def->setEnabled(pmt_.DefaultValueEnabled());
        def->setToolTip(pmt_.DefaultValueHint());
        def->setStatusTip(pmt_.DefaultValueHint());
        connect(def, &QAction::triggered, this, [this] { change([this] { pmt_.ApplyDefaultValue(); }); });
        QAction* dim = menu->addAction(QStringLiteral("Default Units"));
        dim->setEnabled(pmt_.DefaultUnitsEnabled());
        connect(dim, &QAction::triggered, this, [this] { change([this] { pmt_.ApplyDefaultUnits(); }); });
    }
    // An empty variable has nothing to convert.
    QAction* converter = menu->addAction(QStringLiteral("Units Converter"));
    converter->setEnabled(!pmt_.IsEmptyVar());
    connect(converter, &QAction::triggered, this, &PmtWidget::unitsConverterRequested);
    menu->addSeparator();
    AddEditActions(menu, edit);
    menu->addSeparator();
    QAction* del = menu->addAction(QStringLiteral("Delete variable"));
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Deleting is offered only for a variable that is not already empty.
    del->setEnabled(!pmt_.IsEmptyVar());
    connect(del, &QAction::triggered, this, &PmtWidget::deleteVariable);
    return menu;
}

void PmtWidget::addUnitConversions(QMenu* menu) {
    const QString selected = value_->Edit()->selectedText();
    // Each conversion keeps its own copy of the selected text and unit, so it still converts what
    // was selected when the menu was built.
    for (const QString& unit : pmt_.UnitConversions(selected)) {
        QAction* a = menu->addAction(QStringLiteral("-> ") + unit);
        a->setStatusTip(QStringLiteral("Convert to ") + unit);
        a->setToolTip(a->statusTip());
        connect(a, &QAction::triggered, this,
                [this, selected, unit] { change([&] { pmt_.ConvertToUnit(selected, unit); }); });
    }
    // This runs on a fresh menu, so the separator is added only when at least one conversion was
    // listed.
    if (!menu->isEmpty()) menu->addSeparator();
}

QMenu* PmtWidget::BuildTypeMenu() {
    // An empty variable gets no type menu, and PopUp then shows nothing.
    if (pmt_.IsEmptyVar()) return nullptr;
    auto* menu = new QMenu(this);
    // The group makes the kinds exclusive, so only one type is checked at a time.
    auto* group = new QActionGroup(menu);
    for (int code = vkVariant; code <= vkVector; ++code) {
        const auto kind = TValueKind(code);
        QAction* a = menu->addAction(KindName(kind));
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setChecked(kind == pmt_.RequiredType());
        connect(a, &QAction::triggered, this, [this, kind] { change([&] { pmt_.SetRequiredType(kind); }); });
    }
    // When the required type matches no listed kind, the first entry is shown as checked.
    if (!group->checkedAction()) group->actions().first()->setChecked(true);
    return menu;
}

QMenu* PmtWidget::BuildResultMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Copy Result"), this,
                    [this] { QApplication::clipboard()->setText(result_->text()); });
    return menu;
}

void PmtWidget::deleteVariable() {
    if (!alive() || pmt_.IsEmptyVar()) return;
    // Deleting empties the variable's whole text through a single change.
    change([this] { pmt_.SetText(QString()); });
}

} // namespace kx
