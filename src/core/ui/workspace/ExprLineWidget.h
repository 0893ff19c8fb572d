#pragma once
// One expression line on screen: the name label, the expression field and
// the result field of a TExpr, side by side when the line is wide enough,
// the result below otherwise.

#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;

namespace kx {

class HintRelay;
class OneLineField;
class TExpr;
class TExprs;
class TOptions;
class TSynVBScriptSyn;
struct TProjectProperties;

class ExprLineWidget : public QWidget {
    Q_OBJECT
public:
    ExprLineWidget(TExpr& expr, const TExprs& exprs, const TProjectProperties& project,
                   const TOptions& options, TSynVBScriptSyn& highlighter, HintRelay& hints,
                   QWidget* parent = nullptr);

    TExpr& Expr() const { return expr_; }
    void ShowModel();
    void ApplyOptions();

    QLabel* NameLabel() const { return name_; }
    OneLineField* ExprField() const { return exprField_; }
    OneLineField* ResultField() const { return resultField_; }
    bool Wide() const { return wide_; }

    // The menus as they would pop up now.
    QMenu* BuildExprMenu();
    QMenu* BuildResultMenu();

signals:
    void edited();
    void calculateRequested();
    void memoRequested(const QString& memo);
    void hyperlinkRequested(const QString& address);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the line still exists (a widget may outlive it until the next refresh).
    bool alive() const;
    void layOut(bool wide);
    void enterPressed();

    TExpr& expr_;
    const TExprs& exprs_;
    const TProjectProperties& project_;
    const TOptions& options_;
    QGridLayout* grid_;
    QLabel* name_;
    OneLineField* exprField_;
    OneLineField* resultField_;
    bool wide_ = false;
    bool laidOut_ = false;
};

} // namespace kx
