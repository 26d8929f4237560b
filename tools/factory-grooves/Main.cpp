// Writes the factory groove MIDI files into a folder. The repository keeps its output under
// resources/factory-grooves, which the plug-in embeds; regenerate them with
//     build/swingloom_factory_grooves resources/factory-grooves

#include "factory-grooves/FactoryGrooves.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "Usage: " << argv[0] << " <output folder>" << std::endl;
        return 2;
    }

    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    std::filesystem::create_directories (folder, error);

    for (const auto& file : FactoryGrooves::makeAllFiles())
    {
        const auto path = folder / file.fileName;
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (file.bytes.data()), static_cast<std::streamsize> (file.bytes.size()));

        if (! out.flush())
        {
            std::cerr << "Cannot write " << path.string() << std::endl;
            return 1;
        }
    }

    return 0;
}
