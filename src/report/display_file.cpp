/*
 * Passes report text on to a TextFileWriter and repeats one header at the top of each page.
 * CreateDisplayFile leaves the summary box open, so its rows and bottom line must be written next.
 */
#include "report/display_file.h"

#include "report/box_lines.h"

namespace varnex {

// The processor name is copied, since later page headers need it.
DisplayFile::DisplayFile(std::string_view name, std::string_view processor) : writer_(name), processor_(processor) {}

void DisplayFile::Write(std::string_view text) { writer_.Write(text); }

void DisplayFile::WriteLine(std::string_view text) { writer_.WriteLine(text); }

void DisplayFile::WritePageHeader() {
  WriteLine("@CLS@");
  WriteLine(PageHeaderTop());
  WriteLine(PageHeaderTitle(processor_));
  WriteLine(PageHeaderBottom());
  WriteLine("@0F@");
  WriteLine();
}

void DisplayFile::Close() { writer_.Close(); }

std::unique_ptr<DisplayFile> CreateDisplayFile(std::string_view output_file_name, const FiguresSource& source) {
  auto file = std::make_unique<DisplayFile>(output_file_name, source.processor);
  file->WritePageHeader();
  file->WriteLine(SummaryBoxTop());
  file->WriteLine(SummaryBoxBlank());
  return file;
}

}  // namespace varnex
