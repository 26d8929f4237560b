# Writes the user guide, the README's sections whose heading begins with "Using it", as a page of
# HTML with the pictures it shows, into a folder. Run as a script:
#   cmake -DREADME=<README.md> -DDOCS=<folder of its pictures> -DOUT=<folder> -P WriteUserGuide.cmake
# Files are rewritten only when their content changes, so a build that changed nothing touches
# nothing.

cmake_minimum_required(VERSION 3.22)

file(READ "${README}" readme)
set(guide "")
set(rest "${readme}")

# Each "## " heading opens a section that runs to the next one.
while(TRUE)
    string(FIND "${rest}" "\n## " start)

    if(start EQUAL -1)
        break()
    endif()

    math(EXPR start "${start} + 1")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(SUBSTRING "${rest}" 1 -1 afterHeading)
    string(FIND "${afterHeading}" "\n## " end)

    if(end EQUAL -1)
        set(section "${rest}")
    else()
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" 0 ${end} section)
    endif()

    if(section MATCHES "^## Using it")
        string(APPEND guide "${section}\n")
    endif()
endwhile()

if(guide STREQUAL "")
    message(FATAL_ERROR "${README} has no section \"Using it\" to make the user guide from")
endif()

# The little Markdown the sections use: headings, paragraphs, pictures, bold and code.
string(REPLACE "&" "&amp;" guide "${guide}")
string(REPLACE "<" "&lt;" guide "${guide}")
string(REPLACE ">" "&gt;" guide "${guide}")
string(STRIP "${guide}" guide)
string(REGEX REPLACE "\n\n+" "</p>\n\n<p>" guide "${guide}")
set(guide "<p>${guide}</p>")
string(REGEX REPLACE "<p>## ([^\n]*)</p>" "<h2>\\1</h2>" guide "${guide}")
string(REGEX REPLACE "!\\[([^]\n]*)\\]\\(docs/([^)\n]*)\\)" "<img src=\"\\2\" alt=\"\\1\">" guide "${guide}")
string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "<strong>\\1</strong>" guide "${guide}")
string(REGEX REPLACE "`([^`]+)`" "<code>\\1</code>" guide "${guide}")
string(REGEX MATCHALL "src=\"[^\"]+\"" pictures "${guide}")

set(page "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Swingloom user guide</title>
<style>
body { font-family: sans-serif; max-width: 50em; margin: 2em auto; padding: 0 1em; line-height: 1.5; color: #222; }
img { max-width: 100%; }
code { background: #eee; padding: 0 0.2em; }
</style>
</head>
<body>
<h1>Swingloom</h1>
${guide}
</body>
</html>
")

get_filename_component(OUT "${OUT}" ABSOLUTE)
file(MAKE_DIRECTORY "${OUT}")
set(target "${OUT}/UserGuide.html")
set(current "")

if(EXISTS "${target}")
    file(READ "${target}" current)
endif()

if(NOT current STREQUAL page)
    file(WRITE "${target}" "${page}")
endif()

foreach(picture IN LISTS pictures)
    string(REGEX REPLACE "^src=\"(.*)\"$" "\\1" picture "${picture}")
    file(COPY_FILE "${DOCS}/${picture}" "${OUT}/${picture}" ONLY_IF_DIFFERENT)
endforeach()
