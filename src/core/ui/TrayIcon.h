#pragma once

#include <QObject>
#include <memory>

class QMenu;

class QSystemTrayIcon;

namespace kx {

// The icon in the desktop's tray while the window is minimized there, with
// its menu: Open (the view the window had), Open Reduced, Exit Korvax.
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;

    // Whether the desktop shows tray icons at all.
    static bool Available();
    // Shows or hides the icon; nothing happens without a tray.
    void SetActive(bool on);
    bool Active() const;

Q_SIGNALS:
    void openRequested(bool reduced);
    void exitRequested();

private:
    QSystemTrayIcon* icon_ = nullptr;
    // The tray does not own its menu.
    std::unique_ptr<QMenu> menu_;
};

} // namespace kx
