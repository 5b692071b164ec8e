#pragma once

#include <QString>
#include <QStringList>

// What the main window's language switch writes into a map grid: the corner's reference text,
// the header strings of a reference axis, and the texts of the grid's value dialog and of a
// reference's dialog, each a list of "Name=text" lines.
class CaptionedGrid {
public:
    enum class Axis { Rows, Columns };

    virtual ~CaptionedGrid() = default;

    virtual void SetReferenceText(const QString& text) = 0;
    virtual void SetReferenceDescriptions(Axis axis, const QStringList& descriptions) = 0;
    virtual void SetMsgStrings(const QStringList& lines) = 0;
    virtual void SetReferenceMsgStrings(Axis axis, const QStringList& lines) = 0;

protected:
    CaptionedGrid() = default;
    CaptionedGrid(const CaptionedGrid&) = default;
    CaptionedGrid& operator=(const CaptionedGrid&) = default;
};
