#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace KitSupport {

// Replaces %1..%9 with the matching argument in a single pass over format, so
// a "%1" inside an argument stays as it is.
QString fillArguments(const QString &format, const QStringList &args);

// A kit's texts live in its own resource bundle: a folder of Qt resources
// named "<name>.bundle", with one "<code>.lproj/Localizable.json" per
// language whose keys are the English texts. Each kit makes one KitBundle
// for the whole process and looks every text up through it.
class KitBundle {
public:
    // `initResources` runs once before the first lookup: a kit built as a
    // static library names its compiled-in resources there so the linker
    // keeps them.
    KitBundle(QString name, QStringList supportedLanguages, void (*initResources)());
    ~KitBundle();

    // "LantriKit_MacMenuBaseline", without ".bundle".
    const QString &name() const { return m_name; }
    // Language codes the kit has texts for, in order.
    const QStringList &supportedLanguages() const { return m_supportedLanguages; }

    // Where the bundle is looked for: the compiled-in resources, then the
    // program's own folder.
    QStringList candidates() const;
    // The first candidate folder holding the bundle, as the bundle's path.
    std::optional<QString> find(const QStringList &candidates) const;
    // As find, but a missing bundle stops the program with
    // "unable to find bundle named <name>".
    QString require(const QStringList &candidates) const;

    // The bundle's path, found on first use (a missing bundle stops the
    // program).
    const QString &path() const;
    // The language of the kit's texts, chosen once per process from the
    // host's localizations.
    const QString &language() const;
    // The language's folder inside the bundle, else the bundle itself.
    QString localizedFolder(const QString &code) const;

    // One text in the kit's language. A key the table lacks gives the key,
    // filled in.
    QString localizedString(const QString &key, const QStringList &args = {}) const;
    // The same lookup in a given language.
    QString localizedStringIn(const QString &language, const QString &key,
                              const QStringList &args = {}) const;

private:
    struct Found;

    QString m_name;
    QStringList m_supportedLanguages;
    void (*m_initResources)();
    std::unique_ptr<Found> m_found;
};

} // namespace KitSupport
