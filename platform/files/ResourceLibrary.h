#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// A file of numbered resources (a Qt binary resource file holding "<type>/<number>" entries),
// registered while the object lives.
class ResourceLibrary {
public:
    static constexpr int kDataResourceType = 256;

    ResourceLibrary() = default;
    ~ResourceLibrary() { unload(); }
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    bool load(const QString& path);
    void unload();
    bool isLoaded() const { return !root_.isEmpty(); }

    // The bytes of resource `number` of `type`, or nothing (and errorString() says why).
    std::optional<QByteArray> resource(int number, int type = kDataResourceType);

    QString errorString() const { return error_; }

    // Far more than the firmware images and configurations a pack holds.
    static constexpr qint64 kMaxPackSize = 256 * 1024 * 1024;

private:
    const uchar* packData() const { return reinterpret_cast<const uchar*>(pack_.constData()); }

    QByteArray pack_;
    QString path_;
    QString root_;
    QString error_;
};

}  // namespace platform
