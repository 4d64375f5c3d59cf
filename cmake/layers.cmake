# The layers of the code, lowest first. Each library links only the layers
# below it; a source file may include headers of its own layer and of the
# layers it links (checked at build time by checklayers.cmake).
#
#   data         records and storage (db/), pictures from outside (pictures/),
#                address logic
#   competition  the competition model, rankings, markup of model values,
#                the entry and competition exchange (entries/)
#   documents    document writers and page printing, the artistic-cycling
#                rulebook and scoring sheet (printed through the documents)
#   online       network clients
#   widgets      the common widget kit (widgets/) and the dialogs and
#                windows of the subsystems (every */ui/ folder; matchday/
#                and admin/ hold nothing else)
#   app          the program shell: start-up, main window, hubs
#
# Folders are given as prefixes; the longest matching prefix decides, so
# db/ui/ belongs to the widgets although db/ belongs to the data. A source
# file under no prefix stops the configuration (CMakeLists.txt): model code
# for matchday/ or admin/ needs its folder added to a model layer first.
set(TESK_LAYERS data competition documents online widgets app)

# The folders holding the program's code.
set(TESK_FOLDERS app widgets db pictures competition matchday admin address entries documents
                 online artistic)

set(TESK_LAYER_data        "db/" "pictures/" "address/")
set(TESK_LAYER_competition "competition/" "entries/")
set(TESK_LAYER_documents   "documents/" "artistic/")
set(TESK_LAYER_online      "online/")
set(TESK_LAYER_widgets     "widgets/" "documents/ui/" "online/ui/" "db/ui/" "address/ui/"
                           "matchday/ui/" "admin/ui/" "entries/ui/")
set(TESK_LAYER_app         "app/")

# Inside the widgets the folders are ordered as well, lowest first: a folder
# may include its own headers and those of the folders before it, so the
# kit never depends on a subsystem's windows and no two folders depend on
# each other.
set(TESK_WIDGET_ORDER "widgets/" "documents/ui/" "online/ui/" "db/ui/" "address/ui/"
                      "matchday/ui/" "admin/ui/" "entries/ui/")

set(TESK_USES_data        data)
set(TESK_USES_competition data competition)
set(TESK_USES_documents   data competition documents)
set(TESK_USES_online      data competition online)
set(TESK_USES_widgets     data competition documents online widgets)
set(TESK_USES_app         data competition documents online widgets app)

# Qt modules that only some layers may use: the layers below them would get
# the headers through the common Qt include folder, so the check refuses
# <QtWidgets/QMessageBox>, <QtWidgets> and <QMessageBox> alike.
set(TESK_QT_MODULES Widgets PrintSupport Network)
set(TESK_QT_USERS_Widgets      widgets app)
set(TESK_QT_USERS_PrintSupport documents widgets app)
set(TESK_QT_USERS_Network      online widgets app)

# The layer of a path relative to the source root, or "" outside the code.
function(tesk_layer_of path out)
  set(best "")
  set(best_len 0)
  foreach(layer ${TESK_LAYERS})
    foreach(prefix ${TESK_LAYER_${layer}})
      string(LENGTH "${prefix}" len)
      string(FIND "${path}" "${prefix}" pos)
      if(pos EQUAL 0 AND len GREATER best_len)
        set(best ${layer})
        set(best_len ${len})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The position of a path's folder in TESK_WIDGET_ORDER, or -1.
function(tesk_widget_rank path out)
  set(rank -1)
  set(index 0)
  foreach(prefix ${TESK_WIDGET_ORDER})
    string(FIND "${path}" "${prefix}" pos)
    if(pos EQUAL 0)
      set(rank ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()
