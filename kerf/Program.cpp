#include "Program.h"

#include "slice/SplitEngine.h"

namespace kerf {

Program::Program(const QStringList& arguments, std::string programPath)
    : Form1(arguments, std::move(programPath)), AboutBox(&Form1),
      Form3(Form1.splitEngine().plan, Form1.splitEngine().toggles, Form1.options, &Form1),
      Form4(Form1.options, &Form1), Form5(&Form1) {
    Form1.attachDialogs(&AboutBox, &Form3, &Form4, &Form5);
}

} // namespace kerf
