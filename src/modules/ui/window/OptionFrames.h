#pragma once
// The modules' option frames: each shows a module's option list in controls
// and gives it back as name=value lines. The options dialog hosts them.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kx {

class TfmOptGeneral : public QWidget {
    Q_OBJECT
public:
    // `caption` is the module's name, shown on top.
    explicit TfmOptGeneral(const QString& caption, QWidget* parent = nullptr);
    // The controls as name=value lines.
    virtual QStringList StoreControls() const = 0;
    // The lines into the controls; a missing name takes its default.
    virtual void LoadControls(const QStringList& lines) = 0;

protected:
    // The value of `name` in `lines` (any case), else `fallback`.
    static int IntValue(const QStringList& lines, const char* name, int fallback);
};

// The solver options of the roots, extrema, integral and fitting modules.
class TfmOSolver : public TfmOptGeneral {
    Q_OBJECT
public:
    // The roots alone offer "Extended Search"; the fit has no parts.
    TfmOSolver(const QString& caption, bool extendedSearch, bool parts, QWidget* parent = nullptr);
    QStringList StoreControls() const override;
    void LoadControls(const QStringList& lines) override;

    QSpinBox* sePrec;
    QSpinBox* seNParts;
    QSpinBox* seMaxIter;
    QCheckBox* chkExtSearch;
};

} // namespace kx
