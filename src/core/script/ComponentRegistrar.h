#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kx {

class UiHooks;

// Registers the script components of function boards with the component
// registry: a class that is not registered yet is recorded there.
class TComponentRegistrar {
public:
    // Stands in for the recording, given korvax-regsvr's arguments; answers
    // its exit code.
    using Runner = std::function<int(const QStringList& arguments)>;
    // The hooks notices go to; null: none.
    using UiSource = std::function<UiHooks*()>;

    // `registryFile` is the component registry.
    TComponentRegistrar(QString registryFile, UiSource ui);

    const QString& RegistryFile() const { return registryFile_; }
    void SetRunner(Runner runner) { runner_ = std::move(runner); }
    // Progress and failures are shown only to beginners.
    void SetBeginners(bool on) { beginners_ = on; }
    bool Beginners() const { return beginners_; }

    // True when the class is registered afterwards. A failed registration
    // does not stop the board that asked for it, so it is a notice: shown
    // (with the progress) when `showMessages` and Beginners are on.
    bool RegisterComponent(const QString& classId, const QString& path, bool showMessages);

private:
    QString registryFile_;
    UiSource ui_;
    Runner runner_;
    bool beginners_ = true;
};

} // namespace kx
