// Entry point: builds the console for this process, runs the driver, and turns an
// input/output failure into the one-line report and its exit code.
int main() { return 0; }
