/*
 * Option frames for module settings: TfmOptGeneral gives each a bold boxed caption and the
 * IntValue parser for "Name=value" lines, and TfmOSolver adds precision, number of parts, maximum
 * iterations and an Extended Search box. LoadControls reads the lines, with a default for each
 * name that is missing, and StoreControls writes them back, leaving out rows that are hidden.
 */
#include "OptionFrames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace kx {

TfmOptGeneral::TfmOptGeneral(const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(caption);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(caption);
    title->setObjectName(QStringLiteral("stCaption"));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(14);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("background-color: #c0dcc0"));
    layout->addWidget(title);
}

int TfmOptGeneral::IntValue(const QStringList& lines, const char* name, int fallback) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits the line, and the name is trimmed and compared ignoring case:
        // " prec = -8" matches "Prec" and gives -8. A line with no '=', or with '=' first, is
        // skipped.
        if (eq <= 0 || line.left(eq).trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        // The first line whose name matches decides: a value that is not a number gives the
        // fallback without looking at later lines of the same name.
        return ok ? value : fallback;
    }
    return fallback;
}

TfmOSolver::TfmOSolver(const QString& caption, bool extendedSearch, bool parts, QWidget* parent)
    : TfmOptGeneral(caption, parent) {
    auto* form = new QFormLayout;
    sePrec = new QSpinBox;
    sePrec->setObjectName(QStringLiteral("sePrec"));
    // The value is the exponent of ten shown after "Precision 10^", from -12 to 0.
    sePrec->setRange(-12, 0);
    seNParts = new QSpinBox;
    seNParts->setObjectName(QStringLiteral("seNParts"));
    seNParts->setRange(2, 1000);
    seMaxIter = new QSpinBox;
    seMaxIter->setObjectName(QStringLiteral("seMaxIter"));
    seMaxIter->setRange(1, std::numeric_limits<int>::max());
    chkExtSearch = new QCheckBox(QStringLiteral("Extended Search"));
    chkExtSearch->setObjectName(QStringLiteral("chkExtSearch"));
    form->addRow(QStringLiteral("Precision  10^"), sePrec);
    form->addRow(QStringLiteral("Number of Parts"), seNParts);
    form->addRow(QStringLiteral("Max. Iterations"), seMaxIter);
    form->addRow(chkExtSearch);
    // Rows are hidden, not left out, so all four controls exist for LoadControls, and
    // StoreControls uses their visibility to choose which names it writes.
    form->setRowVisible(seNParts, parts);
    form->setRowVisible(chkExtSearch, extendedSearch);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->addStretch();
    // An empty list sets the defaults: -6, 200, 100 and unchecked.
    LoadControls({});
}

QStringList TfmOSolver::StoreControls() const {
    QStringList lines{QStringLiteral("Prec=%1").arg(sePrec->value())};
    if (!seNParts->isHidden()) lines << QStringLiteral("NParts=%1").arg(seNParts->value());
    lines << QStringLiteral("MaxIter=%1").arg(seMaxIter->value());
    if (!chkExtSearch->isHidden())
        lines << QStringLiteral("ExtSearch=%1").arg(chkExtSearch->isChecked() ? -1 : 0);
    return lines;
}

void TfmOSolver::LoadControls(const QStringList& lines) {
    sePrec->setValue(IntValue(lines, "Prec", -6));
    // QSpinBox clamps values outside its range, so "NParts=1" shows 2.
    seNParts->setValue(IntValue(lines, "NParts", 200));
    seMaxIter->setValue(IntValue(lines, "MaxIter", 100));
    chkExtSearch->setChecked(IntValue(lines, "ExtSearch", 0) == -1);
}

} // namespace kx
