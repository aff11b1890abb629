#pragma once

#include "TAboutBox.h"
#include "TForm1.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"

namespace kerf {

// The program's five windows, created once in this order and kept until it ends.
class Program {
public:
    explicit Program(const QStringList& arguments, std::string programPath = platform::programPath());

    TForm1 Form1;
    TAboutBox AboutBox;
    TForm3 Form3;
    TForm4 Form4;
    TForm5 Form5;
};

} // namespace kerf
