<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutAppWidget</name>
    <message>
        <source>Laboratory instruments department, Vasomer project</source>
        <translation>Laboratory instruments department, Vasomer project</translation>
    </message>
    <message>
        <source>Telephone: by request through the feedback address</source>
        <translation>Telephone: by request through the feedback address</translation>
    </message>
</context>
<context>
    <name>BasePropertyView</name>
    <message>
        <source>Set default to</source>
        <translation>Set default to</translation>
    </message>
    <message>
        <source>The value differs from the default</source>
        <translation>The value differs from the default</translation>
    </message>
    <message>
        <source>The value is the default</source>
        <translation>The value is the default</translation>
    </message>
</context>
<context>
    <name>BaseVasomerDevice</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>ColorThemeEnum</name>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>ComVasomerDevice</name>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Produced</source>
        <translation>Produced</translation>
    </message>
</context>
<context>
    <name>DimensionRR</name>
    <message>
        <source>BPM</source>
        <translation>bpm</translation>
    </message>
</context>
<context>
    <name>EDFReader</name>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Sampling rate</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>there is not enough memory to read it</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>it cannot be opened</translation>
    </message>
    <message>
        <source>the file is damaged or cut short, or it is no EDF file</source>
        <translation>the file is damaged or cut short, or it is no EDF file</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>a read error occurred</source>
        <translation>a read error occurred</translation>
    </message>
    <message>
        <source>it is open already</source>
        <translation>it is open already</translation>
    </message>
    <message>
        <source>the reader gave no reason</source>
        <translation>the reader gave no reason</translation>
    </message>
    <message>
        <source>it is not there</source>
        <translation>it is not there</translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation>no permission to read it</translation>
    </message>
</context>
<context>
    <name>ExperimentViewer</name>
    <message>
        <source>Place SBP marker here</source>
        <translation>Place SBP marker here</translation>
    </message>
    <message>
        <source>Place DBP marker here</source>
        <translation>Place DBP marker here</translation>
    </message>
    <message>
        <source>Recalculate experiment</source>
        <translation>Recalculate experiment</translation>
    </message>
    <message>
        <source>The signal file &quot;%1&quot; of this record cannot be read: %2. The record keeps its results: %3.</source>
        <translation>The signal file &quot;%1&quot; of this record cannot be read: %2. The record keeps its results: %3.</translation>
    </message>
    <message>
        <source>%1 marker stops here: it cannot pass the %2 marker</source>
        <translation>%1 marker stops here: it cannot pass the %2 marker</translation>
    </message>
    <message>
        <source>%1 marker stops here: beyond it the cuff pressure is 0</source>
        <translation>%1 marker stops here: beyond it the cuff pressure is 0</translation>
    </message>
</context>
<context>
    <name>ExportBehaviorOption</name>
    <message>
        <source>OnExport_OpenFile</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>OnExport_OpenFolder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>OnExport_DoNothing</source>
        <translation>No action required</translation>
    </message>
</context>
<context>
    <name>FileUtilities</name>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>The folder &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>There is no room for the file on the disk of &quot;%1&quot;.</source>
        <translation>There is no room for the file on the disk of &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>There is no permission to write into &quot;%1&quot;.</source>
        <translation>There is no permission to write into &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The file could not be written into &quot;%1&quot;.</source>
        <translation>The file could not be written into &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>Filesize</name>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="vanished">Other</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cannot start because</source>
        <translation>Cannot start because</translation>
    </message>
    <message>
        <source>this app is already running</source>
        <translation>this app is already running</translation>
    </message>
    <message>
        <source>these apps are already running</source>
        <translation>these apps are already running</translation>
    </message>
    <message>
        <source>mmHg</source>
        <translation>mmHg</translation>
    </message>
    <message>
        <source>SBP</source>
        <translation>SBP</translation>
    </message>
    <message>
        <source>DBP</source>
        <translation>DBP</translation>
    </message>
    <message>
        <source>Pulse</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>bpm</translation>
    </message>
    <message>
        <source>Rodent</source>
        <translation>Rodent</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Sampling rate</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>PPG</source>
        <translation>PPG</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>ColorTheme</source>
        <translation>Color theme</translation>
    </message>
    <message>
        <source>PressureLimit</source>
        <translation>Pressure range</translation>
    </message>
    <message>
        <source>VisualScale</source>
        <translation>Display scale</translation>
    </message>
    <message>
        <source>PulseAxisLimit</source>
        <translation>PPG limits</translation>
    </message>
    <message>
        <source>StartFullscreen</source>
        <translation>Start maximized</translation>
    </message>
    <message>
        <source>ExportBehavior</source>
        <translation>On export</translation>
    </message>
    <message>
        <source>ViewMode</source>
        <translation>View mode</translation>
    </message>
    <message>
        <source>DebugMode</source>
        <translation>Debug mode</translation>
    </message>
    <message>
        <source>UseVirtualVasomer</source>
        <translation>Virtual device</translation>
    </message>
    <message>
        <source>ShowDisconnectedDevices</source>
        <translation type="vanished">ShowDisconnectedDevices</translation>
    </message>
    <message>
        <source>SaveRawData</source>
        <translation>Save raw data</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Open app manual</source>
        <translation>Open app manual</translation>
    </message>
    <message>
        <source>Open API in browser</source>
        <translation>Open API in browser</translation>
    </message>
    <message>
        <source>ChangeLog</source>
        <translation>ChangeLog</translation>
    </message>
    <message>
        <source>Open change log</source>
        <translation>Open change log</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OS</source>
        <translation>OS</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Open link</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Developers</source>
        <translation>Developers</translation>
    </message>
    <message>
        <source>Cannot save to</source>
        <translation>Cannot save to</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>Copy all to clipboard</source>
        <translation>Copy all to clipboard</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Copy selected</source>
        <translation>Copy selected</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Quick save to file (Documents)</source>
        <translation>Quick save to file (Documents)</translation>
    </message>
    <message>
        <source>Photoplethysmogram</source>
        <translation>Photoplethysmogram</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Horizontal scale</source>
        <translation>Horizontal scale</translation>
    </message>
    <message>
        <source>Vertical scale</source>
        <translation>Vertical scale</translation>
    </message>
    <message>
        <source>Pressure limits</source>
        <translation>Pressure limits</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Suggestions</translation>
    </message>
    <message>
        <source>Vasomer</source>
        <translation>Vasomer</translation>
    </message>
    <message>
        <source>Language change</source>
        <translation>Language change</translation>
    </message>
    <message>
        <source>To translate the app to the other language a restart is required. 
Restart now?</source>
        <translation>To translate the app to the other language a restart is required. 
Restart now?</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>true</source>
        <translation>on</translation>
    </message>
    <message>
        <source>false</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Vasomer уже запущено.</source>
        <translation>Vasomer is already running.</translation>
    </message>
    <message>
        <source>Vasomer.exe уже запущено.</source>
        <translation>Vasomer.exe is already running.</translation>
    </message>
    <message>
        <source>Show disconnected devices</source>
        <translation>Show disconnected devices</translation>
    </message>
</context>
<context>
    <name>HeartRateWidget</name>
    <message>
        <source>Heart rate</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <source>No pulse</source>
        <translation>No pulse</translation>
    </message>
</context>
<context>
    <name>KeyValueTableWidget</name>
    <message>
        <source>Key/Name</source>
        <translation>Key/Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Define different key!</source>
        <translation>Define different key!</translation>
    </message>
    <message>
        <source>Key already exists!</source>
        <translation>Key already exists!</translation>
    </message>
</context>
<context>
    <name>KeyValueWidget</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Add the key</source>
        <translation>Add the key</translation>
    </message>
    <message>
        <source>Ключ</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>New experiment in database</source>
        <translation>New experiment in database</translation>
    </message>
    <message>
        <source>A finished measurement has not been saved.</source>
        <translation type="vanished">A finished measurement has not been saved.</translation>
    </message>
    <message>
        <source>Device: %1.</source>
        <translation type="vanished">Device: %1.</translation>
    </message>
    <message>
        <source>Save it before the program closes?</source>
        <translation type="vanished">Save it before the program closes?</translation>
    </message>
    <message>
        <source>Unsaved measurement</source>
        <translation type="vanished">Unsaved measurement</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation type="vanished">Save all</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="vanished">Discard</translation>
    </message>
</context>
<context>
    <name>MeasurementGuard</name>
    <message numerus="yes">
        <source>%n finished measurement(s) not saved (%1). Save before the program closes?</source>
        <translation>
            <numerusform>A finished measurement has not been saved (%1).
Save it before the program closes?</numerusform>
            <numerusform>%n finished measurements have not been saved (%1).
Save them before the program closes?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n finished measurement(s) not saved (%1). Save before a new measurement starts?</source>
        <translation>
            <numerusform>A finished measurement has not been saved (%1).
Save it before a new measurement starts?</numerusform>
            <numerusform>%n finished measurements have not been saved (%1).
Save them before new measurements start?</numerusform>
        </translation>
    </message>
    <message>
        <source>Unsaved measurement</source>
        <translation>Unsaved measurement</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Measurement in progress</source>
        <translation>Measurement in progress</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) in progress (%1). Stop and discard before the program closes?</source>
        <translation>
            <numerusform>A measurement is in progress (%1).
Stop it and discard it before the program closes?</numerusform>
            <numerusform>%n measurements are in progress (%1).
Stop them and discard them before the program closes?</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop and discard</source>
        <translation>Stop and discard</translation>
    </message>
    <message>
        <source>Unsaved measurements</source>
        <translation>Unsaved measurements</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation>Save all</translation>
    </message>
    <message>
        <source>Measurements in progress</source>
        <translation>Measurements in progress</translation>
    </message>
</context>
<context>
    <name>MultiExperimentViewer</name>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>CKO</source>
        <translation>σ</translation>
    </message>
</context>
<context>
    <name>MultilineKeyValueTable</name>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Define different key!</source>
        <translation>Define different key!</translation>
    </message>
    <message>
        <source>Key already exists!</source>
        <translation>Key already exists!</translation>
    </message>
</context>
<context>
    <name>NewVersionChecker</name>
    <message>
        <source>Click to download new version</source>
        <translation>Click to download new version</translation>
    </message>
</context>
<context>
    <name>PageAboutApp</name>
    <message>
        <source>Vasomer Laboratory Instruments</source>
        <translation>Vasomer Laboratory Instruments</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Vasomer team</source>
        <translation>Vasomer team</translation>
    </message>
</context>
<context>
    <name>PageDatabase</name>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Export to spreadsheet</source>
        <translation>Export to spreadsheet</translation>
    </message>
    <message>
        <source>Recalculate experiment</source>
        <translation>Recalculate experiment</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>Remove experiment</source>
        <translation>Remove experiment</translation>
    </message>
    <message>
        <source>Remove experiments</source>
        <translation>Remove experiments</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>Recalculate</source>
        <translation>Recalculate</translation>
    </message>
    <message>
        <source>Import record</source>
        <translation>Import record</translation>
    </message>
    <message>
        <source>Open in explorer</source>
        <translation>Open in explorer</translation>
    </message>
    <message>
        <source>Reload records</source>
        <translation>Reload records</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>All blood pressure data
in this experiment will be reset.
Continue?</source>
        <translation>All blood pressure data
in this experiment will be reset.
Continue?</translation>
    </message>
    <message>
        <source>Remove selected experiment</source>
        <translation>Remove selected experiment</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>selected experiments</source>
        <translation type="vanished">selected experiments</translation>
    </message>
    <message>
        <source>Import records</source>
        <translation>Import records</translation>
    </message>
    <message>
        <source>Vasomer records</source>
        <translation>Vasomer records</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>was imported as</source>
        <translation>was imported as</translation>
    </message>
    <message>
        <source>Import warning</source>
        <translation>Import warning</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; already exists.
Replace it?</source>
        <translation>The file &quot;%1&quot; already exists.
Replace it?</translation>
    </message>
    <message>
        <source>Error saving</source>
        <translation>Error saving</translation>
    </message>
    <message>
        <source>Essential data</source>
        <translation>Essential data</translation>
    </message>
    <message>
        <source>Full data</source>
        <translation>Full data</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Reading the folder…</source>
        <translation>Reading the folder…</translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n records</source>
        <translation>
            <numerusform>Removed %1 of %n record</numerusform>
            <numerusform>Removed %1 of %n records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %1 of %n records</source>
        <translation>
            <numerusform>Imported %1 of %n record</numerusform>
            <numerusform>Imported %1 of %n records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n records were imported under new names</source>
        <translation>
            <numerusform>%n record was imported under a new name</numerusform>
            <numerusform>%n records were imported under new names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %1 of %n records</source>
        <translation>
            <numerusform>Exported %1 of %n record</numerusform>
            <numerusform>Exported %1 of %n records</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove %n selected experiments?</source>
        <translation>
            <numerusform>Remove %n selected experiment?</numerusform>
            <numerusform>Remove %n selected experiments?</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there</source>
        <translation>&quot;%1&quot; is no longer there</translation>
    </message>
    <message>
        <source>no permission to read &quot;%1&quot;</source>
        <translation>no permission to read &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be read (%2)</source>
        <translation>&quot;%1&quot; could not be read (%2)</translation>
    </message>
    <message>
        <source>the disk of the records folder is full</source>
        <translation>the disk of the records folder is full</translation>
    </message>
    <message>
        <source>no permission to write into the records folder</source>
        <translation>no permission to write into the records folder</translation>
    </message>
    <message>
        <source>the records folder is not there</source>
        <translation>the records folder is not there</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already in the records folder</source>
        <translation>&quot;%1&quot; is already in the records folder</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be written (%2)</source>
        <translation>&quot;%1&quot; could not be written (%2)</translation>
    </message>
    <message>
        <source>no recycle bin can be reached</source>
        <translation>no recycle bin can be reached</translation>
    </message>
    <message>
        <source>no permission to move it</source>
        <translation>no permission to move it</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>the system gave no reason</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; stays in the records folder: &quot;%2&quot; could not be moved to the recycle bin (%3).</source>
        <translation>Record &quot;%1&quot; stays in the records folder: &quot;%2&quot; could not be moved to the recycle bin (%3).</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is no longer whole: &quot;%2&quot; could not be moved to the recycle bin (%3), and its data file is now at &quot;%4&quot;. Put that file back into the records folder to restore the record.</source>
        <translation>Record &quot;%1&quot; is no longer whole: &quot;%2&quot; could not be moved to the recycle bin (%3), and its data file is now at &quot;%4&quot;. Put that file back into the records folder to restore the record.</translation>
    </message>
    <message numerus="yes">
        <source>%n records could not be moved to the recycle bin</source>
        <translation>
            <numerusform>%n record could not be moved to the recycle bin</numerusform>
            <numerusform>%n records could not be moved to the recycle bin</numerusform>
        </translation>
    </message>
    <message>
        <source>File &quot;%1&quot;
was not imported: %2.</source>
        <translation>File &quot;%1&quot;
was not imported: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n records were imported</source>
        <translation>
            <numerusform>%n record was imported</numerusform>
            <numerusform>%n records were imported</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n records could not be imported</source>
        <translation>
            <numerusform>%n record could not be imported</numerusform>
            <numerusform>%n records could not be imported</numerusform>
        </translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation>it is no longer there</translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation>no permission to read it</translation>
    </message>
    <message>
        <source>it could not be read (%1)</source>
        <translation>it could not be read (%1)</translation>
    </message>
    <message>
        <source>Saving the file…</source>
        <translation>Saving the file…</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>Writing the file…</source>
        <translation>Writing the file…</translation>
    </message>
    <message>
        <source>The export could not be stopped any more: &quot;%1&quot; has been written.</source>
        <translation>The export could not be stopped any more: &quot;%1&quot; has been written.</translation>
    </message>
    <message>
        <source>The records folder could not be opened: no file manager could be started.
The records are in the folder:
%1</source>
        <translation>The records folder could not be opened: no file manager could be started.
The records are in the folder:
%1</translation>
    </message>
    <message>
        <source>The folder could not be shown: no file manager could be started.
The record&apos;s files are in the folder:
%1</source>
        <translation>The folder could not be shown: no file manager could be started.
The record&apos;s files are in the folder:
%1</translation>
    </message>
    <message>
        <source>The export has been written to the file:
%1
but it could not be opened: no application for it could be started.</source>
        <translation>The export has been written to the file:
%1
but it could not be opened: no application for it could be started.</translation>
    </message>
    <message>
        <source>The export has been written to the file:
%1
but its folder could not be shown: no file manager could be started.</source>
        <translation>The export has been written to the file:
%1
but its folder could not be shown: no file manager could be started.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; stays in the records folder: the note that lets its removal be finished after a crash could not be written (%2).</source>
        <translation>Record &quot;%1&quot; stays in the records folder: the note that lets its removal be finished after a crash could not be written (%2).</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; had been split when the program ended: its data file was in the recycle bin, its properties file in the records folder. Both files are in the recycle bin now.</source>
        <translation>Record &quot;%1&quot; had been split when the program ended: its data file was in the recycle bin, its properties file in the records folder. Both files are in the recycle bin now.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is not whole: its data file is in the recycle bin, and &quot;%2&quot; could not follow it there (%3). Restore &quot;%4&quot; from the recycle bin into the records folder to bring the record back; the next start tries again.</source>
        <translation>Record &quot;%1&quot; is not whole: its data file is in the recycle bin, and &quot;%2&quot; could not follow it there (%3). Restore &quot;%4&quot; from the recycle bin into the records folder to bring the record back; the next start tries again.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is not whole: its properties file is gone, and &quot;%2&quot; could not be moved to the recycle bin (%3); the next start tries again.</source>
        <translation>Record &quot;%1&quot; is not whole: its properties file is gone, and &quot;%2&quot; could not be moved to the recycle bin (%3); the next start tries again.</translation>
    </message>
    <message numerus="yes">
        <source>The last session ended while %n records were being moved to the recycle bin.</source>
        <translation>
            <numerusform>The last session ended while %n record was being moved to the recycle bin.</numerusform>
            <numerusform>The last session ended while %n records were being moved to the recycle bin.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them are in the recycle bin.</source>
        <translation>
            <numerusform>%n of them is in the recycle bin.</numerusform>
            <numerusform>%n of them are in the recycle bin.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them were not reached and are still in the records folder.</source>
        <translation>
            <numerusform>%n of them was not reached and is still in the records folder.</numerusform>
            <numerusform>%n of them were not reached and are still in the records folder.</numerusform>
        </translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>it is not an ordinary file</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an ordinary file</source>
        <translation>&quot;%1&quot; is not an ordinary file</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the records folder are not listed: their properties file (.exp) is not an ordinary file (a named pipe, a device or a socket), which cannot be read as a record&apos;s properties. It is left as it is.</source>
        <translation>
            <numerusform>%n record of the records folder is not listed: its properties file (.exp) is not an ordinary file (a named pipe, a device or a socket), which cannot be read as a record&apos;s properties. It is left as it is.</numerusform>
            <numerusform>%n records of the records folder are not listed: their properties files (.exp) are not ordinary files (named pipes, devices or sockets), which cannot be read as a record&apos;s properties. They are left as they are.</numerusform>
        </translation>
    </message>
    <message>
        <source>the recycle bin takes no new files: %1</source>
        <translation>the recycle bin takes no new files: %1</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; had been split when the program ended: its properties file was in the recycle bin, its data file in the records folder. Both files are in the recycle bin now.</source>
        <translation>Record &quot;%1&quot; had been split when the program ended: its properties file was in the recycle bin, its data file in the records folder. Both files are in the recycle bin now.</translation>
    </message>
    <message>
        <source>its properties file &quot;%1&quot; cannot be read</source>
        <translation>its properties file &quot;%1&quot; cannot be read</translation>
    </message>
    <message>
        <source>its properties file &quot;%1&quot; holds no measurement</source>
        <translation>its properties file &quot;%1&quot; holds no measurement</translation>
    </message>
    <message numerus="yes">
        <source>%n records were not imported: their properties files cannot be read</source>
        <translation>
            <numerusform>%n record was not imported: its properties file cannot be read</numerusform>
            <numerusform>%n records were not imported: their properties files cannot be read</numerusform>
        </translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; was not recalculated: its signal file &quot;%2&quot; cannot be read (%3). The record keeps its results.</source>
        <translation>Record &quot;%1&quot; was not recalculated: its signal file &quot;%2&quot; cannot be read (%3). The record keeps its results.</translation>
    </message>
    <message>
        <source>it cannot be read as a record&apos;s signal file (%1)</source>
        <translation>it cannot be read as a record&apos;s signal file (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n records were not imported: their signal files cannot be read</source>
        <translation>
            <numerusform>%n record was not imported: its signal file cannot be read</numerusform>
            <numerusform>%n records were not imported: their signal files cannot be read</numerusform>
        </translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Descending order</source>
        <translation>Descending order</translation>
    </message>
</context>
<context>
    <name>PageExperimentMulti</name>
    <message>
        <source>No devices found</source>
        <translation>No devices found</translation>
    </message>
    <message>
        <source>Shows devices in grid</source>
        <translation>Shows devices in grid</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Result: not saved</source>
        <translation>Result: not saved</translation>
    </message>
    <message>
        <source>Shows devices in tabs</source>
        <translation>Shows devices in tabs</translation>
    </message>
    <message>
        <source>Start all available devices and turn on data acquisition</source>
        <translation>Start all available devices and turn on data acquisition</translation>
    </message>
    <message>
        <source>Stop data acquisition for all available devices</source>
        <translation>Stop data acquisition for all available devices</translation>
    </message>
    <message>
        <source>Begin pressure pumping and recording for all started devices</source>
        <translation>Begin pressure pumping and recording for all started devices</translation>
    </message>
    <message>
        <source>Abort pressure pumping and stop record for all available devices</source>
        <translation>Abort pressure pumping and stop record for all available devices</translation>
    </message>
    <message>
        <source>Show experiment tips and recommendations</source>
        <translation>Show experiment tips and recommendations</translation>
    </message>
    <message>
        <source>Experiment</source>
        <translation>Experiment</translation>
    </message>
</context>
<context>
    <name>PageSettings</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>PressureLimits</name>
    <message>
        <source>Pressure_300_75</source>
        <translation>300/75 mmHg</translation>
    </message>
    <message>
        <source>Pressure_240_60</source>
        <translation>240/60 mmHg</translation>
    </message>
    <message>
        <source>Pressure_200_50</source>
        <translation>200/50 mmHg</translation>
    </message>
    <message>
        <source>Pressure_160_40</source>
        <translation>160/40 mmHg</translation>
    </message>
    <message>
        <source>Pressure_120_30</source>
        <translation>120/30 mmHg</translation>
    </message>
    <message>
        <source>Pressure_100_25</source>
        <translation>100/25 mmHg</translation>
    </message>
</context>
<context>
    <name>PulseAxisLimits</name>
    <message>
        <source>PulseAxis_1_800_m900</source>
        <translation>PPG +1.8 / -0.9 V</translation>
    </message>
    <message>
        <source>PulseAxis_1_200_m600</source>
        <translation>PPG +1.2 / -0.6 V</translation>
    </message>
    <message>
        <source>PulseAxis_1_000_m500</source>
        <translation>PPG +1.0 / -0.5 V</translation>
    </message>
    <message>
        <source>PulseAxis_0_800_m400</source>
        <translation>PPG +0.8 / -0.4 V</translation>
    </message>
    <message>
        <source>PulseAxis_0_600_m300</source>
        <translation>PPG +0.6 / -0.3 V</translation>
    </message>
    <message>
        <source>PulseAxis_0_400_m200</source>
        <translation>PPG +0.4 / -0.2 V</translation>
    </message>
    <message>
        <source>PulseAxis_0_200_m100</source>
        <translation>PPG +0.2 / -0.1 V</translation>
    </message>
</context>
<context>
    <name>QTableWidgetWithCopyPaste</name>
    <message>
        <source>Invalid clipboard data, unable to perform paste operation.</source>
        <translation>Invalid clipboard data, unable to perform paste operation.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Invalid clipboard data, incorrect number of columns.</source>
        <translation>Invalid clipboard data, incorrect number of columns.</translation>
    </message>
</context>
<context>
    <name>RecordsTableModel</name>
    <message>
        <source>Sorted ascending</source>
        <translation>Sorted ascending</translation>
    </message>
    <message>
        <source>Sorted descending</source>
        <translation>Sorted descending</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>Unsaved measurement</source>
        <translation>Unsaved measurement</translation>
    </message>
    <message>
        <source>Unsaved measurements</source>
        <translation>Unsaved measurements</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session were not saved</source>
        <translation>
            <numerusform>%n measurement of the last session was not saved</numerusform>
            <numerusform>%n measurements of the last session were not saved</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>its signal file (.edf) is missing</source>
        <translation>its signal file (.edf) is missing</translation>
    </message>
    <message>
        <source>its properties file (.exp) is missing</source>
        <translation>its properties file (.exp) is missing</translation>
    </message>
    <message>
        <source>its signal file (.edf) cannot be read</source>
        <translation>its signal file (.edf) cannot be read</translation>
    </message>
    <message>
        <source>its properties file (.exp) cannot be read</source>
        <translation>its properties file (.exp) cannot be read</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session could not be saved into the records folder. They are offered again at the next start.</source>
        <translation>
            <numerusform>%n measurement of the last session could not be saved into the records folder. It is offered again at the next start.</numerusform>
            <numerusform>%n measurements of the last session could not be saved into the records folder. They are offered again at the next start.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session could not be removed.</source>
        <translation>
            <numerusform>%n measurement of the last session could not be removed.</numerusform>
            <numerusform>%n measurements of the last session could not be removed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unsaved measurement(s) of the last session could not be read. Their files were moved to %1.</source>
        <translation>
            <numerusform>%n unsaved measurement of the last session could not be read. Its files were moved to %1.</numerusform>
            <numerusform>%n unsaved measurements of the last session could not be read. Their files were moved to %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unsaved measurement(s) of the last session could not be read. Their files stay in %1: they could not be moved to %2.</source>
        <translation>
            <numerusform>%n unsaved measurement of the last session could not be read. Its files stay in %1: they could not be moved to %2.</numerusform>
            <numerusform>%n unsaved measurements of the last session could not be read. Their files stay in %1: they could not be moved to %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>its properties file (.exp) holds no measurement</source>
        <translation>its properties file (.exp) holds no measurement</translation>
    </message>
    <message>
        <source>one of its files is not an ordinary file</source>
        <translation>one of its files is not an ordinary file</translation>
    </message>
</context>
<context>
    <name>SettingsWithLanguage</name>
    <message>
        <source>Language will be changed on program restart</source>
        <translation>Language will be changed on program restart</translation>
    </message>
</context>
<context>
    <name>SignalViewer</name>
    <message>
        <source>Chosen marker: %1</source>
        <translation>Chosen marker: %1</translation>
    </message>
    <message>
        <source>Drag a marker with the mouse, or move the chosen marker with the arrow keys: one sample, with Shift %1 s, with Ctrl %2 s. Space chooses the other marker.</source>
        <translation>Drag a marker with the mouse, or move the chosen marker with the arrow keys: one sample, with Shift %1 s, with Ctrl %2 s. Space chooses the other marker.</translation>
    </message>
</context>
<context>
    <name>SpecialPropertyView</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Любой файл</source>
        <translation>Any file</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Old lock file in the data folder</source>
        <translation>Old lock file in the data folder</translation>
    </message>
    <message>
        <source>Vasomer cannot move an old lock file out of its way:
%1

The system says: %2

No running copy of Vasomer holds it. Settings and records are saved as usual, and another start on this computer still finds this window; until the file is removed or renamed, Vasomer says this at every start.</source>
        <translation>Vasomer cannot move an old lock file out of its way:
%1

The system says: %2

No running copy of Vasomer holds it. Settings and records are saved as usual, and another start on this computer still finds this window; until the file is removed or renamed, Vasomer says this at every start.</translation>
    </message>
    <message>
        <source>Data folder cannot be written</source>
        <translation>Data folder cannot be written</translation>
    </message>
    <message>
        <source>Vasomer cannot write into its data folder:
%1

The system says: %2

Settings and records cannot be saved there until this is put right.</source>
        <translation>Vasomer cannot write into its data folder:
%1

The system says: %2

Settings and records cannot be saved there until this is put right.</translation>
    </message>
    <message>
        <source>Its window cannot be brought forward from here: it cannot be asked over a local socket.

The system says: %1</source>
        <translation type="vanished">Its window cannot be brought forward from here: it cannot be asked over a local socket.

The system says: %1</translation>
    </message>
    <message>
        <source>Another start cannot reach this window</source>
        <translation>Another start cannot reach this window</translation>
    </message>
    <message>
        <source>Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that Vasomer is already running, and ends.

The system says: %1</source>
        <translation type="vanished">Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that Vasomer is already running, and ends.

The system says: %1</translation>
    </message>
    <message>
        <source>Data folder in use on another computer</source>
        <translation>Data folder in use on another computer</translation>
    </message>
    <message>
        <source>The data folder
%1
is marked as in use by Vasomer on the computer &quot;%2&quot;.

If Vasomer no longer runs there (it was ended without closing, or the disk was moved here), this computer can take the folder over. If it still runs there, taking it over lets both write their settings and records over each other&apos;s.</source>
        <translation>The data folder
%1
is marked as in use by Vasomer on the computer &quot;%2&quot;.

If Vasomer no longer runs there (it was ended without closing, or the disk was moved here), this computer can take the folder over. If it still runs there, taking it over lets both write their settings and records over each other&apos;s.</translation>
    </message>
    <message>
        <source>Take over</source>
        <translation>Take over</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Another program holds this data folder, and Vasomer cannot ask it to bring its window forward.

The system says: %1</source>
        <translation>Another program holds this data folder, and Vasomer cannot ask it to bring its window forward.

The system says: %1</translation>
    </message>
    <message>
        <source>Another program holds this data folder, and no running copy of Vasomer of yours answers. Vasomer does not start beside it, so that neither overwrites the other&apos;s files.</source>
        <translation>Another program holds this data folder, and no running copy of Vasomer of yours answers. Vasomer does not start beside it, so that neither overwrites the other&apos;s files.</translation>
    </message>
    <message>
        <source>The lock file in the folder belongs to the user %1.</source>
        <translation>The lock file in the folder belongs to the user %1.</translation>
    </message>
    <message>
        <source>Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that no running copy of Vasomer answers, and ends.

The system says: %1</source>
        <translation>Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that no running copy of Vasomer answers, and ends.

The system says: %1</translation>
    </message>
</context>
<context>
    <name>StringMapPropertyView</name>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>SuggestionsWidget</name>
    <message>
        <source>Before conducting an experiment:</source>
        <translation>Before conducting an experiment:</translation>
    </message>
    <message>
        <source>Heat the rodent properly for at least 10 minutes</source>
        <translation>Heat the rodent properly for at least 10 minutes</translation>
    </message>
    <message>
        <source>Do not place rodent&apos;s tail on the heating platform.</source>
        <translation>Do not place rodent&apos;s tail on the heating platform.</translation>
    </message>
    <message>
        <source>Do not heat the rodent more than 20-30 minutes to avoid thermal shock.</source>
        <translation>Do not heat the rodent more than 20-30 minutes to avoid thermal shock.</translation>
    </message>
    <message>
        <source>Choose the corresponding cuff size</source>
        <translation>Choose the corresponding cuff size</translation>
    </message>
    <message>
        <source>Check the cuff&apos;s tidiness</source>
        <translation>Check the cuff&apos;s tidiness</translation>
    </message>
    <message>
        <source>Choose the corresponding silicone insert for the sensor</source>
        <translation>Choose the corresponding silicone insert for the sensor</translation>
    </message>
    <message>
        <source>Firmly place the cuff and then the sensor onto rodent&apos;s tail</source>
        <translation>Firmly place the cuff and then the sensor onto rodent&apos;s tail</translation>
    </message>
    <message>
        <source>&apos;Turn on&apos; the device (without measurement)</source>
        <translation>&apos;Turn on&apos; the device (without measurement)</translation>
    </message>
    <message>
        <source>the PPG signal should be stable, otherwise heat the rodent or check sensor&apos;s position.</source>
        <translation>the PPG signal should be stable, otherwise heat the rodent or check sensor&apos;s position.</translation>
    </message>
    <message>
        <source>Do not start the actual experiment, until the PPG signal is stable in amplitude!</source>
        <translation>Do not start the actual experiment, until the PPG signal is stable in amplitude!</translation>
    </message>
    <message>
        <source>When the PPG signal is stable, press &apos;Measure&apos;</source>
        <translation>When the PPG signal is stable, press &apos;Measure&apos;</translation>
    </message>
    <message>
        <source>During a common experiment:</source>
        <translation>During a common experiment:</translation>
    </message>
    <message>
        <source>In the beggining the PPG should diminish to zero when rodent&apos;s tail is constricted</source>
        <translation>In the beginning the PPG should diminish to zero when rodent&apos;s tail is constricted</translation>
    </message>
    <message>
        <source>When the pressure lowers down - the PPG amplitude should begin to rise (this is the systolic pressure point)</source>
        <translation>When the pressure lowers down - the PPG amplitude should begin to rise (this is the systolic pressure point)</translation>
    </message>
    <message>
        <source>After a while the PPG amplitude should go to a plateau (the inflection point is the diastolic pressure)</source>
        <translation>After a while the PPG amplitude should go to a plateau (the inflection point is the diastolic pressure)</translation>
    </message>
    <message>
        <source>If the experiment is not as described above - it is invalid. Try:</source>
        <translation>If the experiment is not as described above - it is invalid. Try:</translation>
    </message>
    <message>
        <source>Heating the rodent if the PPG amplitude is low</source>
        <translation>Heating the rodent if the PPG amplitude is low</translation>
    </message>
    <message>
        <source>Habitate the rodent to the procedure (in case of tail inflicted artifacts)</source>
        <translation>Habituate the rodent to the procedure (in case of tail inflicted artifacts)</translation>
    </message>
    <message>
        <source>Slightly move the cuff and sensor along the tail if the tail is not being constricted (the bones could protect the tail&apos;s blood vessel)</source>
        <translation>Slightly move the cuff and sensor along the tail if the tail is not being constricted (the bones could protect the tail&apos;s blood vessel)</translation>
    </message>
    <message>
        <source>Picture: right placement, the cuff near the base of the tail and the sensor after it, toward the tip.</source>
        <translation>Picture: right placement, the cuff near the base of the tail and the sensor after it, toward the tip.</translation>
    </message>
    <message>
        <source>Picture: wrong placement, the sensor near the base of the tail and the cuff after it, toward the tip.</source>
        <translation>Picture: wrong placement, the sensor near the base of the tail and the cuff after it, toward the tip.</translation>
    </message>
    <message>
        <source>Picture: a good PPG signal, even pulses of the same height.</source>
        <translation>Picture: a good PPG signal, even pulses of the same height.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, nearly flat, the pulses hardly seen.</source>
        <translation>Picture: a bad PPG signal, nearly flat, the pulses hardly seen.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, large swings of a movement among the pulses.</source>
        <translation>Picture: a bad PPG signal, large swings of a movement among the pulses.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, pulses of uneven height and shape.</source>
        <translation>Picture: a bad PPG signal, pulses of uneven height and shape.</translation>
    </message>
    <message>
        <source>Picture: a valid experiment. The pressure rises quickly, holds, then falls steadily; the PPG stays flat while the cuff constricts the tail, begins to rise at the systolic point (red line) and reaches a plateau at the diastolic point (green line).</source>
        <translation>Picture: a valid experiment. The pressure rises quickly, holds, then falls steadily; the PPG stays flat while the cuff constricts the tail, begins to rise at the systolic point (red line) and reaches a plateau at the diastolic point (green line).</translation>
    </message>
</context>
<context>
    <name>VasomerDeviceView</name>
    <message>
        <source>Включить</source>
        <translation>Turn on</translation>
    </message>
    <message>
        <source>Выключить</source>
        <translation>Turn off</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Изм</source>
        <translation>Meas.</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Save record</source>
        <translation>Save record</translation>
    </message>
    <message>
        <source>Vasomer device found</source>
        <translation>Vasomer device found</translation>
    </message>
    <message>
        <source>Vasomer device not found</source>
        <translation>Vasomer device not found</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Turn on</translation>
    </message>
    <message>
        <source>Start the device and turn on data acquisition</source>
        <translation>Start the device and turn on data acquisition</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Turn off</translation>
    </message>
    <message>
        <source>Stop data acquisition</source>
        <translation>Stop data acquisition</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Start pressure pumping and start recording</source>
        <translation>Start pressure pumping and start recording</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Abort pressure pumping and stop recording</source>
        <translation>Abort pressure pumping and stop recording</translation>
    </message>
    <message>
        <source>Recorded file</source>
        <translation>Recorded file</translation>
    </message>
    <message>
        <source>No records folder</source>
        <translation>No records folder</translation>
    </message>
    <message>
        <source>Запись не сохранена!</source>
        <translation>Record not saved!</translation>
    </message>
    <message>
        <source>This measurement is not protected until it is saved: its copy cannot be written in %1 (%2).</source>
        <translation>This measurement is not protected until it is saved: its copy cannot be written in %1 (%2).</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>Device %1</translation>
    </message>
    <message>
        <source>Measurement aborted.</source>
        <translation>Measurement aborted.</translation>
    </message>
    <message>
        <source>Measurement finished.</source>
        <translation>Measurement finished.</translation>
    </message>
    <message>
        <source>Blood pressure not found.</source>
        <translation>Blood pressure not found.</translation>
    </message>
    <message>
        <source>Heart rate %1 bpm.</source>
        <translation>Heart rate %1 bpm.</translation>
    </message>
    <message>
        <source>Record saved.</source>
        <translation>Record saved.</translation>
    </message>
</context>
<context>
    <name>VasomerExperiment</name>
    <message>
        <source>it is not there</source>
        <translation>it is not there</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>it is not an ordinary file</translation>
    </message>
    <message>
        <source>it holds no &quot;Pressure&quot; and &quot;Pulse&quot; signals of a measurement</source>
        <translation>it holds no &quot;Pressure&quot; and &quot;Pulse&quot; signals of a measurement</translation>
    </message>
    <message>
        <source>it holds no samples</source>
        <translation>it holds no samples</translation>
    </message>
</context>
<context>
    <name>VasomerLanguage</name>
    <message>
        <source>en_US</source>
        <translation>EN</translation>
    </message>
    <message>
        <source>ru_RU</source>
        <translation>РУ</translation>
    </message>
</context>
<context>
    <name>VasomerOnlineExperiment</name>
    <message>
        <source>Invalid sampling rate</source>
        <translation>Invalid sampling rate</translation>
    </message>
    <message>
        <source>Experiment is too short</source>
        <translation>Experiment is too short</translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <source>for record</source>
        <translation>for record</translation>
    </message>
    <message>
        <source>Cannot write</source>
        <translation>Cannot write</translation>
    </message>
</context>
<context>
    <name>VasomerViewMode</name>
    <message>
        <source>View_Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>View_Tabs</source>
        <translation>Tabs</translation>
    </message>
</context>
<context>
    <name>VisualScales</name>
    <message>
        <source>Scale_10</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>Scale_20</source>
        <translation>20 s</translation>
    </message>
    <message>
        <source>Scale_30</source>
        <translation>30 s</translation>
    </message>
    <message>
        <source>Scale_60</source>
        <translation>60 s</translation>
    </message>
    <message>
        <source>Scale_90</source>
        <translation>90 s</translation>
    </message>
    <message>
        <source>Scale_120</source>
        <translation>120 s</translation>
    </message>
</context>
</TS>
