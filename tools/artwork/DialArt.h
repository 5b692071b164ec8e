#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace artwork {

// A gauge dial: its scale runs from `startAngle` at 0 to `endAngle` at `maxValue`, measured the
// way the gauge measures its needle, so that the needle points at the value it shows.
struct DialDesign {
    QString name;
    int size = 200;
    int startAngle = 0;
    int endAngle = 0;
    int maxValue = 0;
    int minorStep = 0;
    int majorStep = 0;
    // Values from here to the end of the scale lie on a red band; 0 for none.
    int redFrom = 0;
    // A major tick's label is its value divided by this.
    int labelDivisor = 1;
    int labelStep = 0;
    QString unit;
};

std::vector<DialDesign> dials();

QImage drawDial(const DialDesign& design);

bool writeDials(const QString& folder);

}  // namespace artwork
