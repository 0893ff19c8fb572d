/*
 * Shows one TExpr as a row of a name label, an expression field and a result field, and writes the
 * user's typing straight back into the expression's cbExpr and cbResult models. Every entry point
 * first checks alive(), because the widget can outlive its expression in exprs_; a stale widget
 * then ignores events, menus and refreshes. ShowModel and resizeEvent both pass
 * TExpr::WideLayout's verdict to layOut, which puts the result beside the expression or below it.
 * Edits, Enter and the two context menus are turned into the edited, calculateRequested,
 * memoRequested and hyperlinkRequested signals for the owner.
 */
#include "core/ui/workspace/ExprLineWidget.h"

#include "core/options/Options.h"
#include "core/ui/workspace/FieldMenus.h"
#include "core/ui/workspace/FieldStyle.h"
#include "core/ui/workspace/HintRelay.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/workspace/CalcSpot.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>

namespace kx {

namespace {
// Format of the Created and Modified labels in the expression field's menu.
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm");
}

ExprLineWidget::ExprLineWidget(TExpr& expr, const TExprs& exprs, const TProjectProperties& project,
                               const TOptions& options, TSynVBScriptSyn& highlighter, HintRelay& hints,
                               QWidget* parent)
    : QWidget(parent)
    , expr_(expr)
    , exprs_(exprs)
    , project_(project)
    , options_(options)
    , grid_(new QGridLayout(this))
    , name_(new QLabel(this))
    , exprField_(new OneLineField(highlighter, TKeyTarget::Expression, this))
    , resultField_(new OneLineField(highlighter, TKeyTarget::Expression, this)) {
    // Tight margins and spacing keep a narrow line compact when the result wraps onto a second
    // row.
    grid_->setContentsMargins(2, 1, 2, 1);
    grid_->setSpacing(2);
    // The fields hold pointers into expr_, so they may only touch them while alive() is true; the
    // alive checks below guard every access.
    exprField_->Bind(&expr_.cbExpr);
    resultField_->Bind(&expr_.cbResult);
    exprField_->SetAliveCheck([this] { return alive(); });
    resultField_->SetAliveCheck([this] { return alive(); });
    // The relay installs an event filter on each edit and sends the long part of the hint to the
    // status bar on hover or focus; ShowModel refreshes the hint text later.
    hints.Watch(exprField_->Edit(), expr_.cbExpr.hint);
    hints.Watch(resultField_->Edit(), expr_.cbResult.hint);
    // Custom policy lets the lambdas below build menus that reflect the state at the moment of the
    // click instead of Qt's default edit menu.
    exprField_->Edit()->setContextMenuPolicy(Qt::CustomContextMenu);
    resultField_->Edit()->setContextMenuPolicy(Qt::CustomContextMenu);

    // The expression text goes through SetExprText, while the result text goes directly to
    // cbResult.SetText below.
    connect(exprField_, &OneLineField::userEdited, this,
            [this](const QString& text) { expr_.SetExprText(text); });
    connect(exprField_, &OneLineField::edited, this, &ExprLineWidget::edited);
    connect(exprField_, &OneLineField::enterPressed, this, &ExprLineWidget::enterPressed);
    // The result field may name the data board that receives a block result.
    connect(resultField_, &OneLineField::userEdited, this,
            [this](const QString& text) { expr_.cbResult.SetText(text); });
    // Enter in the result field asks for a calculation at once, without the expression's
    // EnterPressed step.
    connect(resultField_, &OneLineField::enterPressed, this, &ExprLineWidget::calculateRequested);
    connect(exprField_->Edit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A menu built here is parented to this widget and is deleted by PopUp when it closes.
        if (alive()) PopUp(BuildExprMenu(), exprField_->Edit()->mapToGlobal(p));
    });
    connect(resultField_->Edit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (alive()) PopUp(BuildResultMenu(), resultField_->Edit()->mapToGlobal(p));
    });
    ApplyOptions();
    // Starts in the narrow arrangement; the first ShowModel or resize switches to wide when the
    // width allows it.
    layOut(false);
}

bool ExprLineWidget::alive() const {
    // The widget is alive only while the exact TExpr object it was given is still in the list; a
    // copy with the same content would not count.
    return exprs_.IndexOf(&expr_) >= 0;
}

void ExprLineWidget::ApplyOptions() {
    // Both fields and the name label use the expression font; FieldFont clamps the size to 7–16
    // points.
    exprField_->SetFieldFont(options_.exprsFontName, options_.exprsFontSize);
    resultField_->SetFieldFont(options_.exprsFontName, options_.exprsFontSize);
    name_->setFont(FieldFont(options_.exprsFontName, options_.exprsFontSize));
}

void ExprLineWidget::ShowModel() {
    if (!alive()) return;
    name_->setText(expr_.GetName());
    name_->setVisible(expr_.nameShown);
    exprField_->ShowModel(options_.markedColor);
    resultField_->ShowModel(options_.markedColor);
    HintRelay::SetHint(exprField_->Edit(), expr_.cbExpr.hint);
    HintRelay::SetHint(resultField_->Edit(), expr_.cbResult.hint);
    // Re-lays out using the current width, so a result whose text changed can widen its minimum
    // width even without a resize.
    layOut(TExpr::WideLayout(width()));
}

void ExprLineWidget::layOut(bool wide) {
    if (wide) {
        // In wide mode the result field is given enough room for its text: at least 100 pixels,
        // otherwise 1.2 times the text width plus the scroll bar and 24. For example, with 200
        // pixels of text and a 16-pixel scroll bar it gets 240 + 16 + 24 = 280.
        const QString text = expr_.cbResult.PlainText();
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int textWidth = resultField_->Edit()->fontMetrics().horizontalAdvance(text);
        resultField_->setMinimumWidth(std::max(100, int(1.2 * textWidth) + scrollBar + 24));
    } else {
        resultField_->setMinimumWidth(0);
    }
    // The grid is rebuilt only on the first call or when the mode changes; repeated calls just
    // update the minimum width above.
    if (laidOut_ && wide == wide_) return;
    laidOut_ = true;
    wide_ = wide;
    grid_->removeWidget(name_);
    grid_->removeWidget(exprField_);
    grid_->removeWidget(resultField_);
    // Narrow: the name spans both rows and the result sits under the expression in row 1; wide:
    // all three share row 0.
    grid_->addWidget(name_, 0, 0, wide ? 1 : 2, 1, Qt::AlignTop);
    grid_->addWidget(exprField_, 0, 1);
    if (wide)
        grid_->addWidget(resultField_, 0, 2);
    else
        grid_->addWidget(resultField_, 1, 1);
    // Only the expression column stretches, so extra width goes to the expression and the wide
    // result keeps its minimum.
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(2, 0);
}

void ExprLineWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!alive()) return;
    // Uses the new size from the event, because width() can still report the old size at this
    // point.
    layOut(TExpr::WideLayout(event->size().width()));
}

void ExprLineWidget::enterPressed() {
    if (!alive()) return;
    // EnterPressed decides whether the line is worth calculating; when it refuses, the result was
    // emptied and only a redraw is asked for.
    if (expr_.EnterPressed())
        emit calculateRequested();
    else
        emit edited(); // the Program view emptied the result
}

QMenu* ExprLineWidget::BuildExprMenu() {
    QLineEdit* edit = exprField_->Edit();
    auto* menu = new QMenu(this);
    // Cut, Copy and Paste are enabled according to the selection, read-only state and clipboard at
    // the moment the menu is built.
    AddEditActions(menu, edit);
    menu->addSeparator();
    // A disabled caption that heads the project property entries.
    menu->addAction(QStringLiteral("-- Project properties --"))->setEnabled(false);
    QAction* memo =
        menu->addAction(QStringLiteral("Memo"), this, [this] { emit memoRequested(project_.memo); });
    // Memo and Call Hyperlink are greyed out when the project has no text for them; when triggered
    // they hand the text to the owner through a signal.
    memo->setEnabled(!project_.memo.isEmpty());
    QAction* link = menu->addAction(QStringLiteral("Call Hyperlink"), this,
                                    [this] { emit hyperlinkRequested(project_.hyperlink); });
    link->setEnabled(!project_.hyperlink.isEmpty());
    // A disabled entry that only displays the project's creation time.
    menu->addAction(QStringLiteral("Created ") + project_.created.toString(DateFormat))->setEnabled(false);
    menu->addAction(QStringLiteral("Modified ") + project_.modified.toString(DateFormat));
    return menu;
}

QMenu* ExprLineWidget::BuildResultMenu() {
    auto* menu = new QMenu(this);
    // Copies the text the edit shows rather than reading the model again.
    menu->addAction(QStringLiteral("Copy Result"), this,
                    [this] { QApplication::clipboard()->setText(resultField_->Edit()->text()); });
    return menu;
}

} // namespace kx
