#include "editor/script/TestRun.h"

#include <unistd.h>

#include "base/OsPath.h"
#include "platform/Platform.h"
#include "platform/ReplaceFile.h"

namespace editor::script {

TestRunFile::~TestRunFile() { Remove(); }

void TestRunFile::Remove() {
  if (path_.empty()) return;
  ::unlink(base::ToOsPath(path_).c_str());
  path_.clear();
}

bool TestRunFile::Run(forms::Form& owner, const std::string& progDir, std::string_view script) {
  Remove();
  const std::string path = progDir + "/" + std::string(kTestRunFile);
  // A file left by another run would lend its mode to the new one.
  ::unlink(base::ToOsPath(path).c_str());
  if (!platform::ReplaceFileAtomically(base::ToOsPath(path), script, 0600)) {
    owner.MessageBox("The test run file " + path + " could not be written.", "Error");
    return false;
  }
  path_ = path;
  platform::ProcessService& processes = owner.Ctx().Platform().Processes();
  platform::LaunchRequest request;
  request.Program = processes.ExecutableDir() + "/" + std::string(kPlayerProgram);
  request.Args = {"/QLX", path};
  if (!processes.Launch(request).Ok()) {
    owner.MessageBox("Keyloom could not be started to run the macro.", "Error");
    return false;
  }
  return true;
}

}  // namespace editor::script
