#include "platform/services/current_directory.h"

#include "platform/services/drives/folder_drive.h"
#include "platform/services/drives/pack_drive.h"

namespace platform {

const DosDrive& CurrentDirectory::mounted() const {
    static const FolderDrive workingDirectory("");
    return drive ? *drive : workingDirectory;
}

CurrentDirectory FolderDirectory(std::string folder) {
    CurrentDirectory directory;
    directory.drive = std::make_shared<const FolderDrive>(std::move(folder));
    return directory;
}

CurrentDirectory PackDirectory(std::shared_ptr<const ArtPack> pack, std::string label) {
    CurrentDirectory directory;
    directory.drive = std::make_shared<const PackDrive>(std::move(pack), std::move(label));
    return directory;
}

}  // namespace platform
