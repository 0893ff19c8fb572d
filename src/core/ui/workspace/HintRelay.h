#pragma once
// Passes the long hint of the field under the mouse or with the focus on to
// the status bar. A field's hint («short|long» and more lines) is its
// "kxHint" property.

#include <QObject>

class QWidget;

namespace kx {

class HintRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void Watch(QWidget* field, const QString& hint);
    static void SetHint(QWidget* field, const QString& hint);

signals:
    void hintChanged(const QString& longHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kx
