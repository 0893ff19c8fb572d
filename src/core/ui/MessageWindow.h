#pragma once

#include "core/app/Tips.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kx {

// The program's message window: passing messages that go by themselves,
// progress texts, and the tip of the day.
class TTempMsg : public QDialog {
    Q_OBJECT
public:
    TTempMsg(QString tipsFile, QWidget* parent = nullptr);

    // A positive duration shows the text for that long; otherwise the window
    // waits for OK. "TipOfTheDay" shows the tip of the day.
    void TempMessage(const QString& text, int milliseconds);
    // Replaces the shown text at once.
    void SetTempText(const QString& text);
    // Shows a tip; `showAtStart` is the state of "Show me tip of the day at startup".
    void ShowTip(bool showAtStart);

    QString text() const;
    bool showTipsAtStart() const;

Q_SIGNALS:
    void tipPageRequested(const QString& address);
    void showTipsAtStartChanged(bool on);

private:
    void nextTip();
    void setTipMode(bool on);

    QString tipsFile_;
    TTips tips_;
    bool tipsLoaded_ = false;
    // Shown by SetTempText alone: an empty text takes it away again.
    bool progress_ = false;
    QRandomGenerator random_;
    QLabel* text_;
    QLabel* link_;
    QCheckBox* showAtStart_;
    QPushButton* nextTip_;
    QPushButton* ok_;
    QTimer* timer_;
};

} // namespace kx
