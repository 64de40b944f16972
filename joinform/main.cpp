#include "joinform/joinform.h"
#include "platform/session.h"

int main() { return platform::RunMain("joinform", 0, joinform::TitleScreen); }
