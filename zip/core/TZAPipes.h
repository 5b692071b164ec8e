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
    virtual ~TZAPipe() = default;

    virtual quint32 Attributes() const = 0;
    virtual quint32 DOSDate() const = 0;
    virtual const QString& FileName() const = 0;
    virtual bool OwnsStream() const = 0;
    virtual qint64 Size() const = 0;
    virtual QIODevice* Stream() const = 0;
    virtual void SetAttributes(quint32 attributes) = 0;
    virtual void SetDOSDate(quint32 dosDate) = 0;
    virtual void SetFileName(const QString& name) = 0;
    virtual void SetOwnsStream(bool owns) = 0;
    // Never beyond what the stream holds; 0 without a stream.
    virtual void SetSize(qint64 size) = 0;
    // A new stream fixes the size and is rewound; none frees the old one when it was owned.
    virtual void SetStream(QIODevice* stream) = 0;
};

class TZAPipeImp final : public TZAPipe {
public:
    TZAPipeImp();
    ~TZAPipeImp() override;
    TZAPipeImp(const TZAPipeImp&) = delete;
    TZAPipeImp& operator=(const TZAPipeImp&) = delete;

    quint32 Attributes() const override { return attributes_; }
    quint32 DOSDate() const override { return dosDate_; }
    const QString& FileName() const override { return fileName_; }
    bool OwnsStream() const override { return ownsStream_; }
    qint64 Size() const override { return size_; }
    QIODevice* Stream() const override { return stream_; }
    void SetAttributes(quint32 attributes) override { attributes_ = attributes; }
    void SetDOSDate(quint32 dosDate) override { dosDate_ = dosDate; }
    void SetFileName(const QString& name) override { fileName_ = name; }
    void SetOwnsStream(bool owns) override { ownsStream_ = owns; }
    void SetSize(qint64 size) override;
    void SetStream(QIODevice* stream) override;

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
    virtual ~TZAPipeList() = default;

    virtual int Count() const = 0;
    // Creates an empty pipe in an empty slot.
    virtual TZAPipe& At(int index) = 0;
    virtual void Grow(int count) = 0;
    virtual void Put(int index, std::unique_ptr<TZAPipe> pipe) = 0;
    virtual int Add(QIODevice* stream, const QString& name, bool ownsStream) = 0;
    virtual void Clear() = 0;
    // What the engine's stream requests need: never creates a pipe.
    virtual bool HasStream(int index) const = 0;
    virtual void ReleaseOwnedStream(int index) = 0;
};

class TZAPipeListImp final : public TZAPipeList {
public:
    int Count() const override { return static_cast<int>(pipes_.size()); }
    TZAPipe& At(int index) override;
    void Grow(int count) override;
    void Put(int index, std::unique_ptr<TZAPipe> pipe) override;
    int Add(QIODevice* stream, const QString& name, bool ownsStream) override;
    void Clear() override { pipes_.clear(); }
    bool HasStream(int index) const override;
    void ReleaseOwnedStream(int index) override;
    // The other list is emptied first; this one keeps none.
    void MoveTo(TZAPipeListImp& other);

private:
    static void checkIndex(int index);

    std::vector<std::unique_ptr<TZAPipe>> pipes_;
};

}  // namespace zip
