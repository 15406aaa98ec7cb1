#pragma once

#include "check/roundcheck.h"
#include "rounds/roundpictures.h"

#include <QStringList>

#include <vector>

// The evening-before look at a round's pictures: each question's and
// answer's picture with its size, read exactly as the window will, and the
// files in the folder that no question will ever show.
namespace check {

struct PictureReport
{
    QStringList lines; // the listing, empty when the round has no picture folder
    std::vector<Warning> warnings;
};

PictureReport checkPictures(const QString &roundName);

// A place as the listings name it, aligned: " 3. вопрос", " 3. ответ ".
QString placeName(pictures::Key key);

} // namespace check
