# What is written once for every platform: the engine and settings model
# (core/, no platform headers) and the shared program (app/: start-up, the
# run, the host window's events and the dialog, settings load and save). The
# app library calls the platform contracts in platform/*.h; each platform's
# own file (platform/<name>/platform.cmake) provides them.
add_library(quillane_core STATIC
  core/random_source.cpp
  core/figure.cpp
  core/presets.cpp
  core/frame_image.cpp
  core/plot.cpp
  core/morph.cpp
  core/point_trace.cpp
  core/lighting_table.cpp
  core/trace_plot.cpp
  core/frame_painter.cpp
  core/settings.cpp
  core/frame_rate_text.cpp
  core/setting_texts.cpp
  core/frame_hash.cpp
)
target_include_directories(quillane_core PUBLIC ${PROJECT_SOURCE_DIR})

add_library(quillane_app STATIC
  app/settings_store.cpp
  app/save_failure_message.cpp
  app/dialog_template.cpp
  app/settings_dialog.cpp
  app/host_window.cpp
  app/animation.cpp
  app/frame_pacer.cpp
  app/animation_run.cpp
  app/startup.cpp
  app/window_argument.cpp
  app/hack_arguments.cpp
  app/frame_rate_meter.cpp
  app/monitor_layout.cpp
  app/preview_run.cpp
  app/cover_windows.cpp
  app/display_failure.cpp
  app/pointer_travel.cpp
)
target_link_libraries(quillane_app PUBLIC quillane_core)

# The program's icon as pixels, for a platform that hands them to its
# windowing system itself (Linux) and for the resource tool's icon file.
add_library(quillane_icon_pixels STATIC resources/icon_pixels.cpp)
target_include_directories(quillane_icon_pixels PUBLIC ${PROJECT_SOURCE_DIR})

# The texts of the settings dialog that belong to the build, not the logic.
set(QUILLANE_CONTACT_MAIL_LINK "mailto:quillane@example.org" CACHE STRING "mailto link of the dialog's mail button")
set(QUILLANE_CONTACT_WEB_LINK "https://example.org/" CACHE STRING "web address of the dialog's web button")
set(QUILLANE_ABOUT_TEXT "Quillane v.1.0\\nфрактальная заставка" CACHE STRING "the dialog's about text (up to two lines)")
string(REGEX REPLACE "^mailto:" "" QUILLANE_CONTACT_MAIL_ADDRESS "${QUILLANE_CONTACT_MAIL_LINK}")
set_source_files_properties(app/dialog_template.cpp PROPERTIES COMPILE_DEFINITIONS
  "QUILLANE_CONTACT_MAIL_LINK=\"${QUILLANE_CONTACT_MAIL_LINK}\";QUILLANE_CONTACT_MAIL_ADDRESS=\"${QUILLANE_CONTACT_MAIL_ADDRESS}\";QUILLANE_CONTACT_WEB_LINK=\"${QUILLANE_CONTACT_WEB_LINK}\";QUILLANE_ABOUT_TEXT=\"${QUILLANE_ABOUT_TEXT}\"")
