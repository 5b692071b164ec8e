#include "controls/grid/GridClipboardText.h"

#include "platform/NumberText.h"

namespace controls {

QString gridCopyText(const std::vector<std::vector<double>>& rows) {
    QStringList lines;
    for (const std::vector<double>& row : rows) {
        QStringList values;
        for (const double value : row)
            values << platform::floatToText(value);
        lines << values.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

QStringList gridPasteLines(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    if (unified.isEmpty())
        return {};
    if (unified.endsWith(u'\n'))
        unified.chop(1);
    return unified.split(u'\n');
}

std::vector<std::vector<std::optional<double>>> gridPasteFields(const QStringList& lines) {
    std::vector<std::vector<std::optional<double>>> block;
    if (lines.isEmpty())
        return block;
    const qsizetype count = 1 + lines.first().count(u'\t');
    for (QString line : lines) {
        std::vector<std::optional<double>> fields;
        for (qsizetype k = 0; k < count; ++k) {
            QString field;
            if (k == count - 1) {
                field = line;
            } else if (const qsizetype tab = line.indexOf(u'\t'); tab >= 0) {
                field = line.left(tab);
                line = line.mid(tab + 1);
            }
            fields.push_back(platform::textToFloat(field));
        }
        block.push_back(std::move(fields));
    }
    return block;
}

std::vector<GridPasteWrite> gridPasteWrites(
    const std::vector<std::vector<std::optional<double>>>& block, int top, int left, int rows,
    int cols) {
    std::vector<GridPasteWrite> writes;
    for (std::size_t g = 0; g < block.size(); ++g) {
        for (std::size_t k = 0; k < block[g].size(); ++k) {
            const qint64 row = qint64(top) + qint64(g);
            const qint64 col = qint64(left) + qint64(k);
            if (!block[g][k] || row < 0 || col < 0 || row >= rows || col >= cols)
                continue;
            writes.push_back({int(row), int(col), *block[g][k]});
        }
    }
    return writes;
}

}  // namespace controls
