#include "TrayIcon.h"

#include "AppIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace kx {

TTrayIcon::TTrayIcon(QObject* parent)
    : QObject(parent) {}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TTrayIcon::Active() const {
    return icon_ && icon_->isVisible();
}

void TTrayIcon::SetActive(bool on) {
    if (on && !icon_ && Available()) {
        icon_ = new QSystemTrayIcon(KorvaxIcon(), this);
        icon_->setToolTip(QStringLiteral("Korvax calculator"));
        menu_ = std::make_unique<QMenu>();
        QMenu* menu = menu_.get();
        QAction* open = menu->addAction(QStringLiteral("Open"), this, [this] { emit openRequested(false); });
        menu->setDefaultAction(open);
        menu->addAction(QStringLiteral("Open Reduced"), this, [this] { emit openRequested(true); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Exit Korvax"), this, [this] { emit exitRequested(); });
        icon_->setContextMenu(menu);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit openRequested(false);
        });
    }
    if (icon_) icon_->setVisible(on);
}

} // namespace kx
