/*
 * Builds the options dialog from binding records: each helper that makes a control (spin,
 * checkList, choiceBox, colourButton, the font rows, the radio pairs and the check groups) also
 * pushes a record that ties the control to a TOptions field by member pointer. open fills every
 * bound control from the options through loadControls, and storeControls copies them all back the
 * same way. Changes to a font name or size, or to the group width or height, write the options at
 * once and emit applyRequested as a preview. done keeps the changes on OK, or puts back the skin
 * taken at open, and then drops the pages other parts added.
 */
#include "OptionsDialog.h"

#include "core/options/UsageCounters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kx {

// Red sits in the low byte, green in the next and blue in the third. For example, 0x563412 gives
// red 0x12, green 0x34 and blue 0x56; any higher bits are ignored.
QColor colourFromOption(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// This is the inverse of colourFromOption: QColor(0x12, 0x34, 0x56) packs to 0x563412, and alpha
// is not kept.
int colourToOption(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

namespace {

// The box takes over the layout and wraps it in a titled frame.
QGroupBox* groupBox(const QString& title, QLayout* content) {
    auto* box = new QGroupBox(title);
    box->setLayout(content);
    return box;
}

} // namespace

// counters_ may be null; open then counts nothing.
TfrmOptions::TfrmOptions(TOptions& options, UsageCounters* counters, QWidget* parent)
    : QDialog(parent)
    , options_(options)
    , counters_(counters) {
    setWindowTitle(QStringLiteral(" Options"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    pageList_ = new QListWidget;
    pageList_->setObjectName(QStringLiteral("pageList"));
    pageList_->setFixedWidth(140);
    pages_ = new QStackedWidget;
    // A list row and its stacked page share one index, because addPage appends to both in the same
    // order.
    connect(pageList_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
    addPage(QStringLiteral("General"), makeGeneralPage());
    addPage(QStringLiteral("View"), makeViewPage());
    // addPage records every page it adds. Clearing the record here keeps General and View out of
    // removeAddedPages, so only pages added after construction are taken off when the dialog
    // closes.
    addedPages_.clear(); // the dialog's own pages stay

    saveOptions_ = new QCheckBox(QStringLiteral("Save the options"));
    // This box is bound like any other Boolean, with no partner, so load and store simply mirror
    // its check.
    bools_.push_back({saveOptions_, &TOptions::autoSaveOpt});
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral(" OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    auto* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // HelpTopic goes to whoever handles helpRequested; the dialog opens no help itself.
    connect(help, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(HelpTopic); });

    auto* top = new QHBoxLayout;
    top->addWidget(pageList_);
    top->addWidget(pages_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(saveOptions_);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

// The spin box is limited to [minimum, maximum]. setValue in loadControls clamps a stored value
// outside that range, so storing after OK writes the clamped number back.
QSpinBox* TfrmOptions::spin(int minimum, int maximum, int step, int TOptions::*field) {
    auto* s = new QSpinBox;
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    ints_.push_back({s, field});
    return s;
}

// Each caption becomes a user-checkable row bound to its Boolean through checkItems_.
QListWidget* TfrmOptions::checkList(const std::vector<std::pair<QString, bool TOptions::*>>& items) {
    auto* list = new QListWidget;
    for (const auto& [caption, field] : items) {
        auto* item = new QListWidgetItem(caption, list);
        // The rows lack ItemIsSelectable: they toggle their check but are never selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        checkItems_.push_back({item, field});
    }
    return list;
}

// The captions are shown and the values are stored. Button id i maps to values[i], so both lists
// must follow the same order. A caption may differ from what lands in the option: the project box
// shows "Show dialog" for "Yes".
QWidget* TfrmOptions::choiceBox(const QString& title, const QStringList& captions, const QStringList& values,
                                QString TOptions::*field) {
    auto* group = new QButtonGroup(this);
    auto* layout = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i]);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    choices_.push_back({group, values, field});
    return groupBox(title, layout);
}

QWidget* TfrmOptions::makeGeneralPage() {
    auto* digits = new QFormLayout;
    digits->addRow(QStringLiteral("Expr. Result:"), spin(2, 15, 1, &TOptions::exprPrecision));
    digits->addRow(QStringLiteral("Variables:"), spin(2, 15, 1, &TOptions::varsPrecision));

    // Two radio buttons over one Boolean: the second one is the option.
    auto radioPair = [this](const QString& title, const QString& off, const QString& on,
                            bool TOptions::*field, bool onIsFirst) {
        auto* first = new QRadioButton(onIsFirst ? on : off);
        auto* second = new QRadioButton(onIsFirst ? off : on);
        auto* layout = new QHBoxLayout;
        layout->addWidget(first);
        layout->addWidget(second);
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
        // The record binds the button whose caption is `on` and names the other button as its
        // partner. For Notation (onIsFirst false) the option is the second button; for User Level
        // (onIsFirst true) it is the first. Storing reads only the bound button.
        bools_.push_back({onIsFirst ? first : second, field, onIsFirst ? second : first});
        return groupBox(title, layout);
    };

    disableDebugging_ = new QCheckBox(QStringLiteral("Disable debugging"));
    // The script engines here have no debugger switch: the box shows its
    // "missing" state, checked and greyed.
    disableDebugging_->setChecked(true);
    disableDebugging_->setEnabled(false);

    auto* autoOff = new QVBoxLayout;
    auto* manualArray = new QCheckBox(QStringLiteral("Array variable is used"));
    auto* manualProgram = new QCheckBox(QStringLiteral("Program mode is on"));
    autoOff->addWidget(manualArray);
    autoOff->addWidget(manualProgram);
    bools_.push_back({manualArray, &TOptions::manualArray});
    bools_.push_back({manualProgram, &TOptions::manualProgram});

    auto* left = new QVBoxLayout;
    left->addWidget(groupBox(QStringLiteral(" Number of Significant Digits "), digits));
    left->addWidget(radioPair(QStringLiteral(" Notation "), QStringLiteral("Scientific"),
                              QStringLiteral("Engineering"), &TOptions::notation, false));
    left->addWidget(disableDebugging_);
    left->addWidget(radioPair(QStringLiteral(" User Level "), QStringLiteral("Advanced"),
                              QStringLiteral("Beginners"), &TOptions::beginners, true));
    left->addWidget(groupBox(QStringLiteral(" Switch off Auto mode when "), autoOff));

    auto* right = new QVBoxLayout;
    right->addWidget(checkList({{QStringLiteral("VB Option Explicit"), &TOptions::optionExplicit},
                                {QStringLiteral("Full syntax only"), &TOptions::fullSyntax},
                                {QStringLiteral("Auto fill defaults"), &TOptions::fillDefaults},
                                {QStringLiteral("Increase vars number"), &TOptions::incrsVars},
                                {QStringLiteral("Show variable change"), &TOptions::showChange},
                                {QStringLiteral("Calculate vars in Semi"), &TOptions::calcVarInSemi}}));
    right->addWidget(checkList({{QStringLiteral("Retrieve the last project"), &TOptions::retrieveLastProject},
                                {QStringLiteral("Windows Open/Save"), &TOptions::winOpenSave},
                                {QStringLiteral("Show undo log"), &TOptions::showUndoLog},
                                {QStringLiteral("Minimize on sys.tray"), &TOptions::minimizedOn},
                                {QStringLiteral("Stay on top"), &TOptions::stayOnTop},
                                {QStringLiteral("Check for updates"), &TOptions::check4Updates}}));
    // Both save boxes store one of these three words, and the board box also uses them as
    // captions.
    const QStringList saveValues = {QStringLiteral("Yes"), QStringLiteral("Prompt"), QStringLiteral("No")};
    right->addWidget(
        choiceBox(QStringLiteral(" Save Korvax project when it closes "),
                  {QStringLiteral("Show dialog"), QStringLiteral("Prompt"), QStringLiteral("No")}, saveValues,
                  &TOptions::autoSaveKXp));
    right->addWidget(choiceBox(QStringLiteral(" Save user board or group when it closes "), saveValues,
                               saveValues, &TOptions::autoSaveBG));

    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    return page;
}

// The colour lives on the button as the "optionColour" property until storeControls reads it.
// Picking a colour emits nothing by itself; it reaches options_ only on OK or with a later preview
// change.
QPushButton* TfrmOptions::colourButton(int TOptions::*field) {
    auto* button = new QPushButton;
    button->setFixedWidth(48);
    colours_.emplace_back(button, field);
    connect(button, &QPushButton::clicked, this, [this, button, field] {
        // The colour dialog starts from the value in options_, which may differ from the button's
        // until storeControls runs.
        const QColor chosen = QColorDialog::getColor(colourFromOption(options_.*field), this);
        if (chosen.isValid()) setButtonColour(button, colourToOption(chosen));
    });
    return button;
}

void TfrmOptions::setButtonColour(QPushButton* button, int colour) {
    button->setProperty("optionColour", colour);
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(colourFromOption(colour).name()));
}

QWidget* TfrmOptions::makeViewPage() {
    auto* fontsLayout = new QFormLayout;
    auto fontRow = [&](const QString& label, QString TOptions::*name, int TOptions::*size,
                       int TOptions::*colour) {
        // The row's colour button is also bound in colours_ by colourButton, and load and store
        // handle the colour through that record only.
        FontRow row{new QFontComboBox, new QSpinBox, colourButton(colour), name, size, colour};
        // Font sizes run from 7 to 16, and a stored size outside that range is clamped on load.
        row.size->setRange(7, 16);
        row.size->setObjectName(label + QStringLiteral("FontSize"));
        auto* line = new QHBoxLayout;
        line->addWidget(row.name, 1);
        line->addWidget(row.size);
        line->addWidget(row.colour);
        fontsLayout->addRow(label, line);
        // Changes to the font name and size preview at once through previewChanged.
        connect(row.name, &QFontComboBox::currentFontChanged, this, &TfrmOptions::previewChanged);
        connect(row.size, &QSpinBox::valueChanged, this, &TfrmOptions::previewChanged);
        fonts_.push_back(row);
    };
    fontRow(QStringLiteral("Expressions"), &TOptions::exprsFontName, &TOptions::exprsFontSize,
            &TOptions::exprsAroundColor);
    fontRow(QStringLiteral("Variables"), &TOptions::varsFontName, &TOptions::varsFontSize,
            &TOptions::varsAroundColor);
    fontRow(QStringLiteral("Groups"), &TOptions::groupsFontName, &TOptions::groupsFontSize,
            &TOptions::groupsAroundColor);
    fontsLayout->addRow(QStringLiteral("Mark Color"), colourButton(&TOptions::markedColor));

    auto* size = new QFormLayout;
    // The group size steps by 5 and also previews live.
    QSpinBox* width = spin(255, 500, 5, &TOptions::groupWidth);
    QSpinBox* height = spin(170, 300, 5, &TOptions::groupHeight);
    size->addRow(QStringLiteral("Width (min. variable width)"), width);
    size->addRow(QStringLiteral("Group height"), height);
    connect(width, &QSpinBox::valueChanged, this, &TfrmOptions::previewChanged);
    connect(height, &QSpinBox::valueChanged, this, &TfrmOptions::previewChanged);

    // These are plain check boxes bound without a partner, returned as a bare layout for the
    // caller to frame.
    auto checks = [this](const std::vector<std::pair<QString, bool TOptions::*>>& items) {
        auto* layout = new QVBoxLayout;
        for (const auto& [caption, field] : items) {
            auto* box = new QCheckBox(caption);
            layout->addWidget(box);
            bools_.push_back({box, field});
        }
        return layout;
    };

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fontsLayout);
    layout->addWidget(groupBox(QStringLiteral(" Group/board size "), size));
    layout->addWidget(groupBox(QStringLiteral(" AutoSize the form "),
                               checks({{QStringLiteral("by Width"), &TOptions::autoWidth},
                                       {QStringLiteral("by Height"), &TOptions::autoHeight}})));
    layout->addWidget(groupBox(QStringLiteral(" Retreive last used "),
                               checks({{QStringLiteral("Position and shape"), &TOptions::savePosition},
                                       {QStringLiteral("Modes"), &TOptions::saveModes}})));
    layout->addLayout(checks({{QStringLiteral("Color coding "), &TOptions::colorCoding},
                              {QStringLiteral("Multi-project"), &TOptions::multiProject}}));
    const QStringList exports = {QStringLiteral("VML"), QStringLiteral("GIF"), QStringLiteral("WMF")};
    layout->addWidget(
        choiceBox(QStringLiteral(" Chart Export Type "), exports, exports, &TOptions::chartExport));
    return page;
}

// Captions other than the three own page names get a two-space indent in the list. open and
// currentPage trim the indent off, so callers name pages without it.
void TfrmOptions::addPage(const QString& caption, QWidget* page) {
    const bool own = caption == QLatin1String("General") || caption == QLatin1String("View") ||
                     caption == QLatin1String("Units Converter");
    pageList_->addItem(own ? caption : QStringLiteral("  ") + caption);
    pages_->addWidget(page);
    addedPages_.push_back(page);
}

// Captions are returned as shown, indent included, unlike currentPage.
QStringList TfrmOptions::pageNames() const {
    QStringList names;
    for (int i = 0; i < pageList_->count(); ++i)
        names << pageList_->item(i)->text();
    return names;
}

QString TfrmOptions::currentPage() const {
    const QListWidgetItem* item = pageList_->currentItem();
    return item ? item->text().trimmed() : QString();
}

void TfrmOptions::open(const QString& pageName) {
    if (counters_) counters_->increment(QStringLiteral("Options"));
    // The skin is taken before loadControls, so that Cancel can put back whatever the live preview
    // changes.
    skinAtOpening_ = TSkin::of(options_);
    loadControls();
    int row = 0;
    // The last row whose trimmed caption matches wins; an unknown or empty name leaves row 0,
    // General.
    for (int i = 0; i < pageList_->count(); ++i)
        if (pageList_->item(i)->text().trimmed() == pageName.trimmed()) row = i;
    pageList_->setCurrentRow(row);
    // QDialog::open shows the dialog window-modal and returns at once; the result arrives through
    // done.
    QDialog::open();
}

void TfrmOptions::loadControls() {
    // setValue and setCurrentFont fire the preview signals. loading_ makes previewChanged ignore
    // them, so loading writes nothing back.
    loading_ = true;
    for (const auto& b : bools_) {
        // In an exclusive radio pair, unchecking the bound button would not check its partner, so
        // a false option checks the partner instead. A plain box without a partner simply mirrors
        // the field.
        if (b.partner && !(options_.*b.field))
            b.partner->setChecked(true);
        else
            b.button->setChecked(options_.*b.field);
    }
    for (const auto& c : checkItems_)
        c.item->setCheckState(options_.*c.field ? Qt::Checked : Qt::Unchecked);
    for (const auto& i : ints_)
        i.spin->setValue(options_.*i.field);
    for (const auto& f : fonts_) {
        f.name->setCurrentFont(QFont(options_.*f.nameField));
        f.size->setValue(options_.*f.sizeField);
    }
    for (const auto& [button, field] : colours_)
        setButtonColour(button, options_.*field);
    for (const auto& c : choices_) {
        // A stored value that is not in the list (indexOf gives -1) selects the first button; an
        // unknown chart export type, for example, shows VML. Storing then writes that first value.
        const int index = std::max<int>(0, int(c.values.indexOf(options_.*c.field)));
        c.group->button(index)->setChecked(true);
    }
    loading_ = false;
}

void TfrmOptions::storeControls() {
    for (const auto& b : bools_)
        options_.*b.field = b.button->isChecked();
    for (const auto& c : checkItems_)
        options_.*c.field = c.item->checkState() == Qt::Checked;
    for (const auto& i : ints_)
        options_.*i.field = i.spin->value();
    for (const auto& f : fonts_) {
        options_.*f.nameField = f.name->currentFont().family();
        options_.*f.sizeField = f.size->value();
    }
    for (const auto& [button, field] : colours_)
        options_.*field = button->property("optionColour").toInt();
    for (const auto& c : choices_) {
        // checkedId is -1 when no button is checked, and the option is then left untouched.
        const int index = c.group->checkedId();
        if (index >= 0 && index < c.values.size()) options_.*c.field = c.values[index];
    }
}

// Every control is written, not only the changed one, so a pending colour or check change also
// reaches options_ during a preview.
void TfrmOptions::previewChanged() {
    if (loading_) return;
    storeControls();
    Q_EMIT applyRequested();
}

// Each added page is taken out of the stack and the list without being deleted; with no parent, it
// stays with whoever holds it.
void TfrmOptions::removeAddedPages() {
    for (QWidget* page : addedPages_) {
        // The stack index and the list row coincide, so the same index removes the page's caption.
        const int index = pages_->indexOf(page);
        if (index < 0) continue;
        pages_->removeWidget(page);
        delete pageList_->takeItem(index);
        page->setParent(nullptr);
    }
    addedPages_.clear();
}

// Every way of closing, whether OK, Cancel or Escape, comes here. OK stores the controls and
// anything else writes back the skin taken at open; both then emit applyRequested so the window
// redraws from the final options.
void TfrmOptions::done(int result) {
    if (result == QDialog::Accepted)
        storeControls();
    else
        skinAtOpening_.restoreInto(options_);
    Q_EMIT applyRequested();
    // Added pages are removed at every close, so other parts add theirs again at each opening.
    removeAddedPages();
    QDialog::done(result);
}

} // namespace kx
