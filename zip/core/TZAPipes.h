#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace zip {

// A caller's stream handed to the engine by number, with the details an entry made from it gets.
class TZAPipe {
public:
    TZAPipe();
    ~TZAPipe();
    TZAPipe(const TZAPipe&) = delete;
    TZAPipe& operator=(const TZAPipe&) = delete;

    quint32 Attributes() const { return attributes_; }
    void SetAttributes(quint32 attributes) { attributes_ = attributes; }
    quint32 DOSDate() const { return dosDate_; }
    void SetDOSDate(quint32 dosDate) { dosDate_ = dosDate; }
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    bool OwnsStream() const { return ownsStream_; }
    void SetOwnsStream(bool owns) { ownsStream_ = owns; }
    qint64 Size() const { return size_; }
    // Never beyond what the stream holds; 0 without a stream.
    void SetSize(qint64 size);
    QIODevice* Stream() const { return stream_; }
    // A new stream fixes the size and is rewound; none frees the old one when it was owned.
    void SetStream(QIODevice* stream);

private:
    void dropStream();

    quint32 attributes_ = 0;
    quint32 dosDate_;
    QString fileName_;
    bool ownsStream_ = false;
    qint64 size_ = 0;
    QIODevice* stream_ = nullptr;
};

inline constexpr int kMaxPipeIndex = 9;

// Up to ten pipes, numbered 0 to 9.
class TZAPipeList {
public:
    int Count() const { return static_cast<int>(pipes_.size()); }
    // Creates an empty pipe in an empty slot.
    TZAPipe& At(int index);
    void Grow(int count);
    void Put(int index, std::unique_ptr<TZAPipe> pipe);
    int Add(QIODevice* stream, const QString& name, bool ownsStream);
    void Clear() { pipes_.clear(); }
    // The other list is emptied first; this one keeps none.
    void MoveTo(TZAPipeList& other);
    bool HasStream(int index) const;
    void ReleaseOwnedStream(int index);

private:
    static void checkIndex(int index);

    std::vector<std::unique_ptr<TZAPipe>> pipes_;
};

}  // namespace zip
