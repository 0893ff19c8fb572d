/*
 * Runs one dialog in several roles, switched per call: a timed modeless message that hides itself,
 * a modal message that waits for OK, a progress text, and the tip of the day with its link,
 * start-up check box and Next Tip button. setTipMode shows or hides the tip-only controls.
 * progress_ records that SetTempText alone put the window up, so only then does an empty text take
 * it down again.
 */
#include "MessageWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kx {

// The random generator is seeded once here and used for every tip choice.
TTempMsg::TTempMsg(QString tipsFile, QWidget* parent)
    : QDialog(parent)
    , tipsFile_(std::move(tipsFile))
    , random_(QRandomGenerator::securelySeeded()) {
    setWindowTitle(QStringLiteral("  Korvax Message"));
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setMinimumWidth(320);
    link_ = new QLabel;
    link_->setObjectName(QStringLiteral("link"));
    connect(link_, &QLabel::linkActivated, this, &TTempMsg::tipPageRequested);
    showAtStart_ = new QCheckBox(QStringLiteral("Show me tip of the day at startup"));
    connect(showAtStart_, &QCheckBox::toggled, this, &TTempMsg::showTipsAtStartChanged);
    nextTip_ = new QPushButton(QStringLiteral("Next Tip"));
    connect(nextTip_, &QPushButton::clicked, this, &TTempMsg::nextTip);
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // The single-shot timer hides the dialog, without closing it, when a timed message's duration
    // runs out.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAtStart_);
    buttons->addStretch();
    buttons->addWidget(nextTip_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(link_);
    layout->addLayout(buttons);
    // The dialog starts in message mode, with the tip controls hidden.
    setTipMode(false);
}

QString TTempMsg::text() const {
    return text_->text();
}
bool TTempMsg::showTipsAtStart() const {
    return showAtStart_->isChecked();
}

void TTempMsg::setTipMode(bool on) {
    link_->setVisible(on);
    showAtStart_->setVisible(on);
    nextTip_->setVisible(on);
}

void TTempMsg::TempMessage(const QString& text, int milliseconds) {
    // This exact text is a command, not a message; the tip keeps the current state of the start-up
    // check box.
    if (text == QLatin1String("TipOfTheDay")) {
        ShowTip(showAtStart_->isChecked());
        return;
    }
    setTipMode(false);
    // Stopping the timer keeps an earlier timed message's timeout from hiding this one early.
    timer_->stop();
    progress_ = false;
    // For example, 3000 shows the text modeless and without OK for three seconds; 0 or a negative
    // value takes the modal branch below.
    if (milliseconds > 0) {
        setWindowTitle(QStringLiteral("  Korvax Message"));
        text_->setText(text);
        ok_->setVisible(false);
        setModal(false);
        show();
        raise();
        timer_->start(milliseconds);
        return;
    }
    // The modal form waits in exec until OK or close, and its text starts on a new line.
    setWindowTitle(QStringLiteral(" Korvax message"));
    text_->setText(QStringLiteral("\n ") + text);
    ok_->setVisible(true);
    exec();
}

void TTempMsg::SetTempText(const QString& text) {
    text_->setText(text);
    // An empty text hides the window only when a progress text had shown it, so clearing never
    // removes a message or tip that is already up. A non-empty text on a visible window only
    // replaces the text and keeps the current mode.
    if (text.isEmpty()) {
        if (progress_) hide();
        progress_ = false;
    } else if (!isVisible()) {
        // A progress text alone: nothing to confirm.
        progress_ = true;
        setTipMode(false);
        ok_->setVisible(false);
        show();
    }
}

void TTempMsg::ShowTip(bool showAtStart) {
    // Tips are read from the file when the first tip is shown, not at construction.
    if (!tipsLoaded_) {
        tips_.Load(tipsFile_);
        tipsLoaded_ = true;
    }
    progress_ = false;
    setWindowTitle(QStringLiteral(" Tip of the Day"));
    showAtStart_->setChecked(showAtStart);
    setTipMode(true);
    ok_->setVisible(true);
    nextTip();
    setModal(false);
    show();
    raise();
}

void TTempMsg::nextTip() {
    // A non-empty missingText is shown in place of any tip, with the link emptied.
    if (!tips_.missingText().isEmpty()) {
        text_->setText(tips_.missingText());
        link_->clear();
        return;
    }
    const auto tip = tips_.Next(random_);
    // When no tip comes back, the previous text and link stay as they are.
    if (!tip) return;
    text_->setText(tip->text);
    const QString address = TTips::PageAddress(tip->page);
    // Both parts are HTML-escaped because the label renders rich text; clicking the link emits
    // tipPageRequested with the address.
    link_->setText(QStringLiteral("<a href=\"%1\">More about %2</a>")
                       .arg(address.toHtmlEscaped(), tip->page.toHtmlEscaped()));
}

} // namespace kx
