#pragma once

#include "core/options/Options.h"
#include "core/options/Skin.h"

#include <QDialog>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFontComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace kx {

class UsageCounters;

// The options dialog over "Korvax.ini" in memory: pages "General" and
// "View", one page per module and the units converter's. Changing a font or
// the group size previews at once; Cancel puts back the fonts and colours
// the dialog opened with.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 3220;

    TfrmOptions(TOptions& options, UsageCounters* counters, QWidget* parent = nullptr);

    // A page filled by a module (shown as "  " + caption) or the units
    // converter; the dialog gives it back (unparented) when it closes.
    void addPage(const QString& caption, QWidget* page);
    // Opens on the page whose trimmed caption is `pageName`; counts "Options".
    void open(const QString& pageName);
    QString currentPage() const;
    QStringList pageNames() const;

    void loadControls();
    void storeControls();

Q_SIGNALS:
    // The options changed: the program applies them (not at start).
    void applyRequested();
    void helpRequested(int topic);

protected:
    void done(int result) override;

private:
    struct BoolBinding {
        QAbstractButton* button;
        bool TOptions::*field;
        // For a pair of radio buttons: the one checked when the option is off.
        QAbstractButton* partner = nullptr;
    };
    struct CheckItemBinding {
        QListWidgetItem* item;
        bool TOptions::*field;
    };
    struct IntBinding {
        QSpinBox* spin;
        int TOptions::*field;
    };
    struct FontRow {
        QFontComboBox* name;
        QSpinBox* size;
        QPushButton* colour;
        QString TOptions::*nameField;
        int TOptions::*sizeField;
        int TOptions::*colourField;
    };
    struct ChoiceBinding {
        QButtonGroup* group;
        QStringList values;
        QString TOptions::*field;
    };

    QWidget* makeGeneralPage();
    QWidget* makeViewPage();
    QListWidget* checkList(const std::vector<std::pair<QString, bool TOptions::*>>& items);
    QWidget* choiceBox(const QString& title, const QStringList& captions, const QStringList& values,
                       QString TOptions::*field);
    QSpinBox* spin(int minimum, int maximum, int step, int TOptions::*field);
    QPushButton* colourButton(int TOptions::*field);
    void previewChanged();
    void setButtonColour(QPushButton* button, int colour);
    void removeAddedPages();

    TOptions& options_;
    UsageCounters* counters_;
    TSkin skinAtOpening_;
    bool loading_ = false;
    QListWidget* pageList_;
    QStackedWidget* pages_;
    QCheckBox* saveOptions_;
    QCheckBox* disableDebugging_;
    std::vector<BoolBinding> bools_;
    std::vector<CheckItemBinding> checkItems_;
    std::vector<IntBinding> ints_;
    std::vector<FontRow> fonts_;
    std::vector<ChoiceBinding> choices_;
    std::vector<std::pair<QPushButton*, int TOptions::*>> colours_;
    std::vector<QWidget*> addedPages_;
};

// Colours are kept as the options files store them: red + 256 × green + 65536 × blue.
QColor colourFromOption(int value);
int colourToOption(const QColor& colour);

} // namespace kx
