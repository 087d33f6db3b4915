#pragma once

class QLineEdit;

namespace kr
{

// Limits what the user may type into a box to maxLength characters, while the program may still
// put a longer text into it (a browsed path, a price with its grouping signs). QLineEdit's own
// maxLength would cut such a text short without a word.
void limitTyping(QLineEdit* box, int maxLength);

} // namespace kr
