#pragma once

#include <QString>

// The name of each of the picture's thirteen keys (0 = middle C, 12 = the C above), as the picture
// labels them; the upper C is told apart from the lower one.
QString NoteName(int key);
// The same on as few lines as a narrow column needs: a name of two words ("high C") on two.
QString StackedNoteName(int key);
