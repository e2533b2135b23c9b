# Run after the framework's helper has written the LV2 bundle's Turtle:
#   cmake -DBUNDLE=<QUELOR.lv2> -DSITE=<the maker's site> -P Lv2Turtle.cmake
# Mends what the framework's templates write that the build can mend without
# changing what hosts read from them:
# - the maintainer's web address and e-mail are the plug-in's (both empty, as
#   the VST3 factory must show them), and an empty IRI means the file itself:
#   the maintainer gets the maker's site and no mailbox;
# - the plug-in carries a maintainer and a release, which belong to a
#   doap:Project: it says that it is one;
# - the default preset stores the program number under a property nothing
#   defines: the manifest defines it.
function(quelor_replace_once file from to)
    file(READ "${file}" text)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file}: the framework no longer writes \"${from}\"")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

quelor_replace_once("${BUNDLE}/dsp.ttl"
    "\t\tfoaf:homepage <> ;\n\t\tfoaf:mbox <> ;\n"
    "\t\tfoaf:homepage <${SITE}> ;\n")
quelor_replace_once("${BUNDLE}/dsp.ttl"
    "\ta lv2:Plugin ;\n"
    "\ta lv2:Plugin , doap:Project ;\n")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX MATCH "<[^>]*:Program>" program "${manifest}")
if(NOT program)
    message(FATAL_ERROR "${BUNDLE}/manifest.ttl: no program property in the default preset")
endif()
file(APPEND "${BUNDLE}/manifest.ttl"
    "${program}\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"program\" ;\n\trdfs:comment \"The number of the program a preset selects.\" .\n")
