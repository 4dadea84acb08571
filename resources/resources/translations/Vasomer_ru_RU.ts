<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutAppWidget</name>
    <message>
        <source>Laboratory instruments department, Vasomer project</source>
        <translation>Отдел лабораторных приборов, проект Vasomer</translation>
    </message>
    <message>
        <source>Telephone: by request through the feedback address</source>
        <translation>Телефон: по запросу через адрес обратной связи</translation>
    </message>
</context>
<context>
    <name>BasePropertyView</name>
    <message>
        <source>Set default to</source>
        <translation>Установить по умолчанию</translation>
    </message>
    <message>
        <source>The value differs from the default</source>
        <translation>Значение отличается от значения по умолчанию</translation>
    </message>
    <message>
        <source>The value is the default</source>
        <translation>Установлено значение по умолчанию</translation>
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
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключен</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключен</translation>
    </message>
</context>
<context>
    <name>ColorThemeEnum</name>
    <message>
        <source>System</source>
        <translation>Системная</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
</context>
<context>
    <name>ComVasomerDevice</name>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Produced</source>
        <translation>Изготовлен</translation>
    </message>
</context>
<context>
    <name>DimensionRR</name>
    <message>
        <source>BPM</source>
        <translation>уд/мин</translation>
    </message>
</context>
<context>
    <name>EDFReader</name>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Субъект</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>для его чтения не хватает памяти</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>его не удаётся открыть</translation>
    </message>
    <message>
        <source>the file is damaged or cut short, or it is no EDF file</source>
        <translation>файл повреждён или обрезан либо это не файл EDF</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>открыто слишком много файлов</translation>
    </message>
    <message>
        <source>a read error occurred</source>
        <translation>произошла ошибка чтения</translation>
    </message>
    <message>
        <source>it is open already</source>
        <translation>он уже открыт</translation>
    </message>
    <message>
        <source>the reader gave no reason</source>
        <translation>причина не названа</translation>
    </message>
    <message>
        <source>it is not there</source>
        <translation>его нет</translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation>нет прав на его чтение</translation>
    </message>
</context>
<context>
    <name>ExperimentViewer</name>
    <message>
        <source>Place SBP marker here</source>
        <translation>Поставить маркер САД здесь</translation>
    </message>
    <message>
        <source>Place DBP marker here</source>
        <translation>Поставить маркер ДАД здесь</translation>
    </message>
    <message>
        <source>Recalculate experiment</source>
        <translation>Пересчитать эксперимент</translation>
    </message>
    <message>
        <source>The signal file &quot;%1&quot; of this record cannot be read: %2. The record keeps its results: %3.</source>
        <translation>Файл сигналов &quot;%1&quot; этой записи не читается: %2. Результаты записи остались прежними: %3.</translation>
    </message>
    <message>
        <source>%1 marker stops here: it cannot pass the %2 marker</source>
        <translation>Маркер %1 остановлен здесь: он не может пройти маркер %2</translation>
    </message>
    <message>
        <source>%1 marker stops here: beyond it the cuff pressure is 0</source>
        <translation>Маркер %1 остановлен здесь: дальше давление в манжете равно 0</translation>
    </message>
</context>
<context>
    <name>ExportBehaviorOption</name>
    <message>
        <source>OnExport_OpenFile</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>OnExport_OpenFolder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>OnExport_DoNothing</source>
        <translation>Действие не требуется</translation>
    </message>
</context>
<context>
    <name>FileUtilities</name>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>Папка &quot;%1&quot; не существует.</translation>
    </message>
    <message>
        <source>There is no room for the file on the disk of &quot;%1&quot;.</source>
        <translation>На диске папки &quot;%1&quot; нет места для файла.</translation>
    </message>
    <message>
        <source>There is no permission to write into &quot;%1&quot;.</source>
        <translation>Нет разрешения на запись в папку &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The file could not be written into &quot;%1&quot;.</source>
        <translation>Не удалось записать файл в папку &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>Filesize</name>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
</context>
<context>
    <name>Generic</name>
    <message>
        <source>Image</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="vanished">Прочее</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cannot start because</source>
        <translation>Невозможно запустить, так как</translation>
    </message>
    <message>
        <source>this app is already running</source>
        <translation>это приложение уже запущено</translation>
    </message>
    <message>
        <source>these apps are already running</source>
        <translation>эти приложения уже запущены</translation>
    </message>
    <message>
        <source>mmHg</source>
        <translation>мм.рт.ст.</translation>
    </message>
    <message>
        <source>SBP</source>
        <translation>САД</translation>
    </message>
    <message>
        <source>DBP</source>
        <translation>ДАД</translation>
    </message>
    <message>
        <source>Pulse</source>
        <translation>Пульс</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>уд/мин</translation>
    </message>
    <message>
        <source>Rodent</source>
        <translation>Грызун</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Sampling rate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Давление</translation>
    </message>
    <message>
        <source>PPG</source>
        <translation>ФПГ</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>ColorTheme</source>
        <translation>Цветовая тема</translation>
    </message>
    <message>
        <source>PressureLimit</source>
        <translation>Диапазон давления</translation>
    </message>
    <message>
        <source>VisualScale</source>
        <translation>Масштаб отображения</translation>
    </message>
    <message>
        <source>PulseAxisLimit</source>
        <translation>Пределы ФПГ</translation>
    </message>
    <message>
        <source>StartFullscreen</source>
        <translation>Запуск на полный экран</translation>
    </message>
    <message>
        <source>ExportBehavior</source>
        <translation>При экспорте</translation>
    </message>
    <message>
        <source>ViewMode</source>
        <translation>Режим отображения</translation>
    </message>
    <message>
        <source>DebugMode</source>
        <translation>Режим отладки</translation>
    </message>
    <message>
        <source>UseVirtualVasomer</source>
        <translation>Виртуальный прибор</translation>
    </message>
    <message>
        <source>ShowDisconnectedDevices</source>
        <translation type="vanished">Показывать отключенные</translation>
    </message>
    <message>
        <source>SaveRawData</source>
        <translation>Сохранять сырые данные</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Open app manual</source>
        <translation>Открыть руководство пользователя</translation>
    </message>
    <message>
        <source>Open API in browser</source>
        <translation>Открыть API в браузере</translation>
    </message>
    <message>
        <source>ChangeLog</source>
        <translation>История изменений</translation>
    </message>
    <message>
        <source>Open change log</source>
        <translation>Открыть историю изменений</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Новая версия</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>OS</source>
        <translation>ОС</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Open link</source>
        <translation>Открыть ссылку</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Обратная связь</translation>
    </message>
    <message>
        <source>Developers</source>
        <translation>Разработчики</translation>
    </message>
    <message>
        <source>Cannot save to</source>
        <translation>Не удалось сохранить в</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>Консоль</translation>
    </message>
    <message>
        <source>Copy all to clipboard</source>
        <translation>Скопировать всё в буфер обмена</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Copy selected</source>
        <translation>Скопировать выделенное</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Сохранить в файл</translation>
    </message>
    <message>
        <source>Quick save to file (Documents)</source>
        <translation>Быстрое сохранение в файл (Документы)</translation>
    </message>
    <message>
        <source>Photoplethysmogram</source>
        <translation>Фотоплетизмограмма</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Horizontal scale</source>
        <translation>Горизонтальный масштаб</translation>
    </message>
    <message>
        <source>Vertical scale</source>
        <translation>Вертикальный масштаб</translation>
    </message>
    <message>
        <source>Pressure limits</source>
        <translation>Пределы давления</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>Подсказки</translation>
    </message>
    <message>
        <source>Vasomer</source>
        <translation>Vasomer</translation>
    </message>
    <message>
        <source>Language change</source>
        <translation>Смена языка</translation>
    </message>
    <message>
        <source>To translate the app to the other language a restart is required. 
Restart now?</source>
        <translation>Для перевода приложения на другой язык требуется перезапуск. 
Перезапустить сейчас?</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>true</source>
        <translation>включено</translation>
    </message>
    <message>
        <source>false</source>
        <translation>выключено</translation>
    </message>
    <message>
        <source>Vasomer уже запущено.</source>
        <translation>Vasomer уже запущено.</translation>
    </message>
    <message>
        <source>Vasomer.exe уже запущено.</source>
        <translation>Vasomer.exe уже запущено.</translation>
    </message>
    <message>
        <source>Show disconnected devices</source>
        <translation>Показывать отключённые приборы</translation>
    </message>
</context>
<context>
    <name>HeartRateWidget</name>
    <message>
        <source>Heart rate</source>
        <translation>Пульс</translation>
    </message>
    <message>
        <source>No pulse</source>
        <translation>Нет пульса</translation>
    </message>
</context>
<context>
    <name>KeyValueTableWidget</name>
    <message>
        <source>Key/Name</source>
        <translation>Ключ/Имя</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Define different key!</source>
        <translation>Задайте другой ключ!</translation>
    </message>
    <message>
        <source>Key already exists!</source>
        <translation>Такой ключ уже есть!</translation>
    </message>
</context>
<context>
    <name>KeyValueWidget</name>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Add the key</source>
        <translation>Добавить ключ</translation>
    </message>
    <message>
        <source>Ключ</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Значение</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>New experiment in database</source>
        <translation>Новый эксперимент в базе</translation>
    </message>
    <message>
        <source>A finished measurement has not been saved.</source>
        <translation type="vanished">Завершённое измерение не сохранено.</translation>
    </message>
    <message>
        <source>Device: %1.</source>
        <translation type="vanished">Прибор: %1.</translation>
    </message>
    <message>
        <source>Save it before the program closes?</source>
        <translation type="vanished">Сохранить его перед закрытием программы?</translation>
    </message>
    <message>
        <source>Unsaved measurement</source>
        <translation type="vanished">Несохранённое измерение</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation type="vanished">Сохранить все</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="vanished">Не сохранять</translation>
    </message>
</context>
<context>
    <name>MeasurementGuard</name>
    <message numerus="yes">
        <source>%n finished measurement(s) not saved (%1). Save before the program closes?</source>
        <translation>
            <numerusform>%n завершённое измерение не сохранено (%1).
Сохранить перед закрытием программы?</numerusform>
            <numerusform>%n завершённых измерения не сохранены (%1).
Сохранить их перед закрытием программы?</numerusform>
            <numerusform>%n завершённых измерений не сохранены (%1).
Сохранить их перед закрытием программы?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n finished measurement(s) not saved (%1). Save before a new measurement starts?</source>
        <translation>
            <numerusform>%n завершённое измерение не сохранено (%1).
Сохранить перед новым измерением?</numerusform>
            <numerusform>%n завершённых измерения не сохранены (%1).
Сохранить их перед новыми измерениями?</numerusform>
            <numerusform>%n завершённых измерений не сохранены (%1).
Сохранить их перед новыми измерениями?</numerusform>
        </translation>
    </message>
    <message>
        <source>Unsaved measurement</source>
        <translation>Несохранённое измерение</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Measurement in progress</source>
        <translation>Идёт измерение</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) in progress (%1). Stop and discard before the program closes?</source>
        <translation>
            <numerusform>Идёт %n измерение (%1).
Остановить без сохранения и закрыть программу?</numerusform>
            <numerusform>Идут %n измерения (%1).
Остановить их без сохранения и закрыть программу?</numerusform>
            <numerusform>Идут %n измерений (%1).
Остановить их без сохранения и закрыть программу?</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop and discard</source>
        <translation>Остановить без сохранения</translation>
    </message>
    <message>
        <source>Unsaved measurements</source>
        <translation>Несохранённые измерения</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation>Сохранить все</translation>
    </message>
    <message>
        <source>Measurements in progress</source>
        <translation>Идут измерения</translation>
    </message>
</context>
<context>
    <name>MultiExperimentViewer</name>
    <message>
        <source>M</source>
        <translation>М</translation>
    </message>
    <message>
        <source>D</source>
        <translation>Д</translation>
    </message>
    <message>
        <source>CKO</source>
        <translation>СКО</translation>
    </message>
</context>
<context>
    <name>MultilineKeyValueTable</name>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Define different key!</source>
        <translation>Задайте другой ключ!</translation>
    </message>
    <message>
        <source>Key already exists!</source>
        <translation>Такой ключ уже есть!</translation>
    </message>
</context>
<context>
    <name>NewVersionChecker</name>
    <message>
        <source>Click to download new version</source>
        <translation>Нажмите, чтобы скачать новую версию</translation>
    </message>
</context>
<context>
    <name>PageAboutApp</name>
    <message>
        <source>Vasomer Laboratory Instruments</source>
        <translation>Vasomer — лабораторные приборы</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Vasomer team</source>
        <translation>Команда Vasomer</translation>
    </message>
</context>
<context>
    <name>PageDatabase</name>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Export to spreadsheet</source>
        <translation>Экспорт в электронную таблицу</translation>
    </message>
    <message>
        <source>Recalculate experiment</source>
        <translation>Пересчитать эксперимент</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Remove experiment</source>
        <translation>Удалить эксперимент</translation>
    </message>
    <message>
        <source>Remove experiments</source>
        <translation>Удалить эксперименты</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Recalculate</source>
        <translation>Пересчитать</translation>
    </message>
    <message>
        <source>Import record</source>
        <translation>Импортировать запись</translation>
    </message>
    <message>
        <source>Open in explorer</source>
        <translation>Открыть в проводнике</translation>
    </message>
    <message>
        <source>Reload records</source>
        <translation>Обновить список записей</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Записи</translation>
    </message>
    <message>
        <source>All blood pressure data
in this experiment will be reset.
Continue?</source>
        <translation>Все данные о давлении
в этом эксперименте будут сброшены.
Продолжить?</translation>
    </message>
    <message>
        <source>Remove selected experiment</source>
        <translation>Удалить выбранный эксперимент</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>selected experiments</source>
        <translation type="vanished">выбранных экспериментов</translation>
    </message>
    <message>
        <source>Import records</source>
        <translation>Импорт записей</translation>
    </message>
    <message>
        <source>Vasomer records</source>
        <translation>Записи Vasomer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>was imported as</source>
        <translation>импортирован как</translation>
    </message>
    <message>
        <source>Import warning</source>
        <translation>Предупреждение об импорте</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; already exists.
Replace it?</source>
        <translation>Файл &quot;%1&quot; уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>Error saving</source>
        <translation>Ошибка сохранения</translation>
    </message>
    <message>
        <source>Essential data</source>
        <translation>Основные данные</translation>
    </message>
    <message>
        <source>Full data</source>
        <translation>Полные данные</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Сводка</translation>
    </message>
    <message>
        <source>Reading the folder…</source>
        <translation>Чтение папки…</translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n records</source>
        <translation>
            <numerusform>Удалено %1 из %n записи</numerusform>
            <numerusform>Удалено %1 из %n записей</numerusform>
            <numerusform>Удалено %1 из %n записей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %1 of %n records</source>
        <translation>
            <numerusform>Импортировано %1 из %n записи</numerusform>
            <numerusform>Импортировано %1 из %n записей</numerusform>
            <numerusform>Импортировано %1 из %n записей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n records were imported under new names</source>
        <translation>
            <numerusform>%n запись импортирована под новым именем</numerusform>
            <numerusform>%n записи импортированы под новыми именами</numerusform>
            <numerusform>%n записей импортированы под новыми именами</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %1 of %n records</source>
        <translation>
            <numerusform>Экспортировано %1 из %n записи</numerusform>
            <numerusform>Экспортировано %1 из %n записей</numerusform>
            <numerusform>Экспортировано %1 из %n записей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove %n selected experiments?</source>
        <translation>
            <numerusform>Удалить %n выбранный эксперимент?</numerusform>
            <numerusform>Удалить %n выбранных эксперимента?</numerusform>
            <numerusform>Удалить %n выбранных экспериментов?</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there</source>
        <translation>файла &quot;%1&quot; больше нет</translation>
    </message>
    <message>
        <source>no permission to read &quot;%1&quot;</source>
        <translation>нет прав на чтение файла &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be read (%2)</source>
        <translation>файл &quot;%1&quot; не удалось прочитать (%2)</translation>
    </message>
    <message>
        <source>the disk of the records folder is full</source>
        <translation>на диске папки записей нет места</translation>
    </message>
    <message>
        <source>no permission to write into the records folder</source>
        <translation>нет прав на запись в папку записей</translation>
    </message>
    <message>
        <source>the records folder is not there</source>
        <translation>папки записей нет</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already in the records folder</source>
        <translation>файл &quot;%1&quot; уже есть в папке записей</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be written (%2)</source>
        <translation>файл &quot;%1&quot; не удалось записать (%2)</translation>
    </message>
    <message>
        <source>no recycle bin can be reached</source>
        <translation>корзина недоступна</translation>
    </message>
    <message>
        <source>no permission to move it</source>
        <translation>нет прав на перемещение</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>система не сообщила причину</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; stays in the records folder: &quot;%2&quot; could not be moved to the recycle bin (%3).</source>
        <translation>Запись &quot;%1&quot; осталась в папке записей: файл &quot;%2&quot; не удалось переместить в корзину (%3).</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is no longer whole: &quot;%2&quot; could not be moved to the recycle bin (%3), and its data file is now at &quot;%4&quot;. Put that file back into the records folder to restore the record.</source>
        <translation>Запись &quot;%1&quot; больше не цела: файл &quot;%2&quot; не удалось переместить в корзину (%3), а её файл данных теперь находится в &quot;%4&quot;. Верните этот файл в папку записей, чтобы восстановить запись.</translation>
    </message>
    <message numerus="yes">
        <source>%n records could not be moved to the recycle bin</source>
        <translation>
            <numerusform>Не удалось переместить в корзину %n запись</numerusform>
            <numerusform>Не удалось переместить в корзину %n записи</numerusform>
            <numerusform>Не удалось переместить в корзину %n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>File &quot;%1&quot;
was not imported: %2.</source>
        <translation>Файл &quot;%1&quot;
не импортирован: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n records were imported</source>
        <translation>
            <numerusform>Импортирована %n запись</numerusform>
            <numerusform>Импортированы %n записи</numerusform>
            <numerusform>Импортировано %n записей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n records could not be imported</source>
        <translation>
            <numerusform>Не удалось импортировать %n запись</numerusform>
            <numerusform>Не удалось импортировать %n записи</numerusform>
            <numerusform>Не удалось импортировать %n записей</numerusform>
        </translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation>его больше нет</translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation>нет прав на его чтение</translation>
    </message>
    <message>
        <source>it could not be read (%1)</source>
        <translation>его не удалось прочитать (%1)</translation>
    </message>
    <message>
        <source>Saving the file…</source>
        <translation>Сохранение файла…</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Остановка…</translation>
    </message>
    <message>
        <source>Writing the file…</source>
        <translation>Запись файла…</translation>
    </message>
    <message>
        <source>The export could not be stopped any more: &quot;%1&quot; has been written.</source>
        <translation>Экспорт уже нельзя было остановить: файл &quot;%1&quot; записан.</translation>
    </message>
    <message>
        <source>The records folder could not be opened: no file manager could be started.
The records are in the folder:
%1</source>
        <translation>Не удалось открыть папку записей: не запустился ни один файловый менеджер.
Записи находятся в папке:
%1</translation>
    </message>
    <message>
        <source>The folder could not be shown: no file manager could be started.
The record&apos;s files are in the folder:
%1</source>
        <translation>Не удалось показать папку: не запустился ни один файловый менеджер.
Файлы записи находятся в папке:
%1</translation>
    </message>
    <message>
        <source>The export has been written to the file:
%1
but it could not be opened: no application for it could be started.</source>
        <translation>Экспорт записан в файл:
%1
но открыть его не удалось: не запустилось ни одно приложение для таких файлов.</translation>
    </message>
    <message>
        <source>The export has been written to the file:
%1
but its folder could not be shown: no file manager could be started.</source>
        <translation>Экспорт записан в файл:
%1
но показать его папку не удалось: не запустился ни один файловый менеджер.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; stays in the records folder: the note that lets its removal be finished after a crash could not be written (%2).</source>
        <translation>Запись &quot;%1&quot; осталась в папке записей: не удалось записать заметку, по которой её удаление можно завершить после сбоя (%2).</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; had been split when the program ended: its data file was in the recycle bin, its properties file in the records folder. Both files are in the recycle bin now.</source>
        <translation>Запись &quot;%1&quot; оказалась разделена при завершении программы: её файл данных был уже в корзине, а файл свойств — в папке записей. Теперь оба файла в корзине.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is not whole: its data file is in the recycle bin, and &quot;%2&quot; could not follow it there (%3). Restore &quot;%4&quot; from the recycle bin into the records folder to bring the record back; the next start tries again.</source>
        <translation>Запись &quot;%1&quot; неполна: её файл данных в корзине, а файл &quot;%2&quot; не удалось переместить туда же (%3). Чтобы вернуть запись, восстановите &quot;%4&quot; из корзины в папку записей; при следующем запуске программа попробует снова.</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; is not whole: its properties file is gone, and &quot;%2&quot; could not be moved to the recycle bin (%3); the next start tries again.</source>
        <translation>Запись &quot;%1&quot; неполна: её файла свойств больше нет, а файл &quot;%2&quot; не удалось переместить в корзину (%3); при следующем запуске программа попробует снова.</translation>
    </message>
    <message numerus="yes">
        <source>The last session ended while %n records were being moved to the recycle bin.</source>
        <translation>
            <numerusform>Прошлый сеанс завершился во время перемещения в корзину %n записи.</numerusform>
            <numerusform>Прошлый сеанс завершился во время перемещения в корзину %n записей.</numerusform>
            <numerusform>Прошлый сеанс завершился во время перемещения в корзину %n записей.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them are in the recycle bin.</source>
        <translation>
            <numerusform>Из них %n уже в корзине.</numerusform>
            <numerusform>Из них %n уже в корзине.</numerusform>
            <numerusform>Из них %n уже в корзине.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them were not reached and are still in the records folder.</source>
        <translation>
            <numerusform>Ещё %n запись не перемещена и осталась в папке записей.</numerusform>
            <numerusform>Ещё %n записи не перемещены и остались в папке записей.</numerusform>
            <numerusform>Ещё %n записей не перемещены и остались в папке записей.</numerusform>
        </translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an ordinary file</source>
        <translation>&quot;%1&quot; — не обычный файл</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) of the records folder are not listed: their properties file (.exp) is not an ordinary file (a named pipe, a device or a socket), which cannot be read as a record&apos;s properties. It is left as it is.</source>
        <translation>
            <numerusform>%n запись папки записей не показана: её файл свойств (.exp) — не обычный файл (именованный канал, устройство или сокет), его нельзя прочитать как свойства записи. Он оставлен как есть.</numerusform>
            <numerusform>%n записи папки записей не показаны: их файлы свойств (.exp) — не обычные файлы (именованные каналы, устройства или сокеты), их нельзя прочитать как свойства записи. Они оставлены как есть.</numerusform>
            <numerusform>%n записей папки записей не показаны: их файлы свойств (.exp) — не обычные файлы (именованные каналы, устройства или сокеты), их нельзя прочитать как свойства записи. Они оставлены как есть.</numerusform>
        </translation>
    </message>
    <message>
        <source>the recycle bin takes no new files: %1</source>
        <translation>корзина не принимает новые файлы: %1</translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; had been split when the program ended: its properties file was in the recycle bin, its data file in the records folder. Both files are in the recycle bin now.</source>
        <translation>Запись &quot;%1&quot; оказалась разделена при завершении программы: её файл свойств был уже в корзине, а файл данных — в папке записей. Теперь оба файла в корзине.</translation>
    </message>
    <message>
        <source>its properties file &quot;%1&quot; cannot be read</source>
        <translation>его файл свойств &quot;%1&quot; не читается</translation>
    </message>
    <message>
        <source>its properties file &quot;%1&quot; holds no measurement</source>
        <translation>его файл свойств &quot;%1&quot; не содержит измерения</translation>
    </message>
    <message numerus="yes">
        <source>%n records were not imported: their properties files cannot be read</source>
        <translation>
            <numerusform>Не импортирована %n запись с нечитаемым файлом свойств</numerusform>
            <numerusform>Не импортированы %n записи с нечитаемыми файлами свойств</numerusform>
            <numerusform>Не импортировано %n записей с нечитаемыми файлами свойств</numerusform>
        </translation>
    </message>
    <message>
        <source>Record &quot;%1&quot; was not recalculated: its signal file &quot;%2&quot; cannot be read (%3). The record keeps its results.</source>
        <translation>Запись &quot;%1&quot; не пересчитана: её файл сигналов &quot;%2&quot; не читается (%3). Результаты записи остались прежними.</translation>
    </message>
    <message>
        <source>it cannot be read as a record&apos;s signal file (%1)</source>
        <translation>он не читается как файл сигналов записи (%1)</translation>
    </message>
    <message numerus="yes">
        <source>%n records were not imported: their signal files cannot be read</source>
        <translation>
            <numerusform>Не импортирована %n запись с нечитаемым файлом сигналов</numerusform>
            <numerusform>Не импортированы %n записи с нечитаемыми файлами сигналов</numerusform>
            <numerusform>Не импортировано %n записей с нечитаемыми файлами сигналов</numerusform>
        </translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Сортировать по</translation>
    </message>
    <message>
        <source>Descending order</source>
        <translation>По убыванию</translation>
    </message>
</context>
<context>
    <name>PageExperimentMulti</name>
    <message>
        <source>No devices found</source>
        <translation>Устройства не найдены</translation>
    </message>
    <message>
        <source>Shows devices in grid</source>
        <translation>Показывать устройства сеткой</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Result: not saved</source>
        <translation>Результат: не сохранён</translation>
    </message>
    <message>
        <source>Shows devices in tabs</source>
        <translation>Показывать устройства во вкладках</translation>
    </message>
    <message>
        <source>Start all available devices and turn on data acquisition</source>
        <translation>Включить все доступные устройства и начать сбор данных</translation>
    </message>
    <message>
        <source>Stop data acquisition for all available devices</source>
        <translation>Остановить сбор данных на всех доступных устройствах</translation>
    </message>
    <message>
        <source>Begin pressure pumping and recording for all started devices</source>
        <translation>Начать нагнетание давления и запись на всех включённых устройствах</translation>
    </message>
    <message>
        <source>Abort pressure pumping and stop record for all available devices</source>
        <translation>Прервать нагнетание давления и остановить запись на всех доступных устройствах</translation>
    </message>
    <message>
        <source>Show experiment tips and recommendations</source>
        <translation>Показать советы и рекомендации по проведению эксперимента</translation>
    </message>
    <message>
        <source>Experiment</source>
        <translation>Эксперимент</translation>
    </message>
</context>
<context>
    <name>PageSettings</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
</context>
<context>
    <name>PressureLimits</name>
    <message>
        <source>Pressure_300_75</source>
        <translation>300/75 мм.рт.ст.</translation>
    </message>
    <message>
        <source>Pressure_240_60</source>
        <translation>240/60 мм.рт.ст.</translation>
    </message>
    <message>
        <source>Pressure_200_50</source>
        <translation>200/50 мм.рт.ст.</translation>
    </message>
    <message>
        <source>Pressure_160_40</source>
        <translation>160/40 мм.рт.ст.</translation>
    </message>
    <message>
        <source>Pressure_120_30</source>
        <translation>120/30 мм.рт.ст.</translation>
    </message>
    <message>
        <source>Pressure_100_25</source>
        <translation>100/25 мм.рт.ст.</translation>
    </message>
</context>
<context>
    <name>PulseAxisLimits</name>
    <message>
        <source>PulseAxis_1_800_m900</source>
        <translation>ФПГ +1,8 / -0,9 В</translation>
    </message>
    <message>
        <source>PulseAxis_1_200_m600</source>
        <translation>ФПГ +1,2 / -0,6 В</translation>
    </message>
    <message>
        <source>PulseAxis_1_000_m500</source>
        <translation>ФПГ +1,0 / -0,5 В</translation>
    </message>
    <message>
        <source>PulseAxis_0_800_m400</source>
        <translation>ФПГ +0,8 / -0,4 В</translation>
    </message>
    <message>
        <source>PulseAxis_0_600_m300</source>
        <translation>ФПГ +0,6 / -0,3 В</translation>
    </message>
    <message>
        <source>PulseAxis_0_400_m200</source>
        <translation>ФПГ +0,4 / -0,2 В</translation>
    </message>
    <message>
        <source>PulseAxis_0_200_m100</source>
        <translation>ФПГ +0,2 / -0,1 В</translation>
    </message>
</context>
<context>
    <name>QTableWidgetWithCopyPaste</name>
    <message>
        <source>Invalid clipboard data, unable to perform paste operation.</source>
        <translation>Неверные данные в буфере обмена, вставка невозможна.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Invalid clipboard data, incorrect number of columns.</source>
        <translation>Неверные данные в буфере обмена, неверное число столбцов.</translation>
    </message>
</context>
<context>
    <name>RecordsTableModel</name>
    <message>
        <source>Sorted ascending</source>
        <translation>Отсортировано по возрастанию</translation>
    </message>
    <message>
        <source>Sorted descending</source>
        <translation>Отсортировано по убыванию</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>Unsaved measurement</source>
        <translation>Несохранённое измерение</translation>
    </message>
    <message>
        <source>Unsaved measurements</source>
        <translation>Несохранённые измерения</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session were not saved</source>
        <translation>
            <numerusform>%n измерение последнего сеанса не сохранено</numerusform>
            <numerusform>%n измерения последнего сеанса не сохранены</numerusform>
            <numerusform>%n измерений последнего сеанса не сохранены</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n измерение</numerusform>
            <numerusform>и ещё %n измерения</numerusform>
            <numerusform>и ещё %n измерений</numerusform>
        </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>its signal file (.edf) is missing</source>
        <translation>нет его файла сигналов (.edf)</translation>
    </message>
    <message>
        <source>its properties file (.exp) is missing</source>
        <translation>нет его файла свойств (.exp)</translation>
    </message>
    <message>
        <source>its signal file (.edf) cannot be read</source>
        <translation>его файл сигналов (.edf) не читается</translation>
    </message>
    <message>
        <source>its properties file (.exp) cannot be read</source>
        <translation>его файл свойств (.exp) не читается</translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session could not be saved into the records folder. They are offered again at the next start.</source>
        <translation>
            <numerusform>%n измерение последнего сеанса не удалось сохранить в папку записей. Оно будет предложено снова при следующем запуске.</numerusform>
            <numerusform>%n измерения последнего сеанса не удалось сохранить в папку записей. Они будут предложены снова при следующем запуске.</numerusform>
            <numerusform>%n измерений последнего сеанса не удалось сохранить в папку записей. Они будут предложены снова при следующем запуске.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) of the last session could not be removed.</source>
        <translation>
            <numerusform>%n измерение последнего сеанса не удалось удалить.</numerusform>
            <numerusform>%n измерения последнего сеанса не удалось удалить.</numerusform>
            <numerusform>%n измерений последнего сеанса не удалось удалить.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unsaved measurement(s) of the last session could not be read. Their files were moved to %1.</source>
        <translation>
            <numerusform>%n несохранённое измерение последнего сеанса не удалось прочитать. Его файлы перемещены в %1.</numerusform>
            <numerusform>%n несохранённых измерения последнего сеанса не удалось прочитать. Их файлы перемещены в %1.</numerusform>
            <numerusform>%n несохранённых измерений последнего сеанса не удалось прочитать. Их файлы перемещены в %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unsaved measurement(s) of the last session could not be read. Their files stay in %1: they could not be moved to %2.</source>
        <translation>
            <numerusform>%n несохранённое измерение последнего сеанса не удалось прочитать. Его файлы остались в %1: их не удалось переместить в %2.</numerusform>
            <numerusform>%n несохранённых измерения последнего сеанса не удалось прочитать. Их файлы остались в %1: их не удалось переместить в %2.</numerusform>
            <numerusform>%n несохранённых измерений последнего сеанса не удалось прочитать. Их файлы остались в %1: их не удалось переместить в %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>its properties file (.exp) holds no measurement</source>
        <translation>его файл свойств (.exp) не содержит измерения</translation>
    </message>
    <message>
        <source>one of its files is not an ordinary file</source>
        <translation>один из его файлов — не обычный файл</translation>
    </message>
</context>
<context>
    <name>SettingsWithLanguage</name>
    <message>
        <source>Language will be changed on program restart</source>
        <translation>Язык будет изменён после перезапуска программы</translation>
    </message>
</context>
<context>
    <name>SignalViewer</name>
    <message>
        <source>Chosen marker: %1</source>
        <translation>Выбранный маркер: %1</translation>
    </message>
    <message>
        <source>Drag a marker with the mouse, or move the chosen marker with the arrow keys: one sample, with Shift %1 s, with Ctrl %2 s. Space chooses the other marker.</source>
        <translation>Перетащите маркер мышью или двигайте выбранный маркер стрелками: на один отсчёт, с Shift на %1 с, с Ctrl на %2 с. Пробел выбирает другой маркер.</translation>
    </message>
</context>
<context>
    <name>SpecialPropertyView</name>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Любой файл</source>
        <translation>Любой файл</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Old lock file in the data folder</source>
        <translation>Старый файл блокировки в папке данных</translation>
    </message>
    <message>
        <source>Vasomer cannot move an old lock file out of its way:
%1

The system says: %2

No running copy of Vasomer holds it. Settings and records are saved as usual, and another start on this computer still finds this window; until the file is removed or renamed, Vasomer says this at every start.</source>
        <translation>Vasomer не может убрать со своего пути старый файл блокировки:
%1

Система сообщает: %2

Ни одна запущенная копия Vasomer его не держит. Настройки и записи сохраняются как обычно, и другой запуск на этом компьютере по-прежнему находит это окно; пока файл не удалён или не переименован, Vasomer будет сообщать об этом при каждом запуске.</translation>
    </message>
    <message>
        <source>Data folder cannot be written</source>
        <translation>Папка данных недоступна для записи</translation>
    </message>
    <message>
        <source>Vasomer cannot write into its data folder:
%1

The system says: %2

Settings and records cannot be saved there until this is put right.</source>
        <translation>Vasomer не может записывать в свою папку данных:
%1

Система сообщает: %2

Настройки и записи измерений нельзя сохранить в этой папке, пока это не будет исправлено.</translation>
    </message>
    <message>
        <source>Its window cannot be brought forward from here: it cannot be asked over a local socket.

The system says: %1</source>
        <translation type="vanished">Его окно нельзя вывести на передний план отсюда: к нему нельзя обратиться через локальный сокет.

Система сообщает: %1</translation>
    </message>
    <message>
        <source>Another start cannot reach this window</source>
        <translation>Повторный запуск не сможет обратиться к этому окну</translation>
    </message>
    <message>
        <source>Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that Vasomer is already running, and ends.

The system says: %1</source>
        <translation type="vanished">Vasomer не может ожидать своего повторного запуска с этой папкой данных. Такой запуск не сможет вывести это окно на передний план: он сообщит, что Vasomer уже запущен, и завершится.

Система сообщает: %1</translation>
    </message>
    <message>
        <source>Data folder in use on another computer</source>
        <translation>Папка данных занята на другом компьютере</translation>
    </message>
    <message>
        <source>The data folder
%1
is marked as in use by Vasomer on the computer &quot;%2&quot;.

If Vasomer no longer runs there (it was ended without closing, or the disk was moved here), this computer can take the folder over. If it still runs there, taking it over lets both write their settings and records over each other&apos;s.</source>
        <translation>Папка данных
%1
отмечена как занятая программой Vasomer на компьютере «%2».

Если Vasomer там больше не работает (программа была завершена без закрытия или диск перенесён сюда), этот компьютер может занять папку. Если программа там ещё работает, обе будут записывать свои настройки и записи измерений поверх друг друга.</translation>
    </message>
    <message>
        <source>Take over</source>
        <translation>Занять папку</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Another program holds this data folder, and Vasomer cannot ask it to bring its window forward.

The system says: %1</source>
        <translation>Эту папку данных занимает другая программа, и Vasomer не может попросить её вывести своё окно на передний план.

Система сообщает: %1</translation>
    </message>
    <message>
        <source>Another program holds this data folder, and no running copy of Vasomer of yours answers. Vasomer does not start beside it, so that neither overwrites the other&apos;s files.</source>
        <translation>Эту папку данных занимает другая программа, и ни одна запущенная вами копия Vasomer не отвечает. Vasomer не запускается рядом с ней, чтобы ни одна из программ не перезаписала файлы другой.</translation>
    </message>
    <message>
        <source>The lock file in the folder belongs to the user %1.</source>
        <translation>Файл блокировки в этой папке принадлежит пользователю %1.</translation>
    </message>
    <message>
        <source>Vasomer cannot listen for another start of itself over this data folder. Such a start cannot bring this window forward: it says that no running copy of Vasomer answers, and ends.

The system says: %1</source>
        <translation>Vasomer не может ожидать своего повторного запуска с этой папкой данных. Такой запуск не сможет вывести это окно на передний план: он сообщит, что ни одна запущенная копия Vasomer не отвечает, и завершится.

Система сообщает: %1</translation>
    </message>
</context>
<context>
    <name>StringMapPropertyView</name>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
</context>
<context>
    <name>SuggestionsWidget</name>
    <message>
        <source>Before conducting an experiment:</source>
        <translation>Перед проведением эксперимента:</translation>
    </message>
    <message>
        <source>Heat the rodent properly for at least 10 minutes</source>
        <translation>Хорошо прогрейте животное в течение не менее 10 минут</translation>
    </message>
    <message>
        <source>Do not place rodent&apos;s tail on the heating platform.</source>
        <translation>Не кладите хвост животного на нагревательную платформу.</translation>
    </message>
    <message>
        <source>Do not heat the rodent more than 20-30 minutes to avoid thermal shock.</source>
        <translation>Не грейте животное дольше 20-30 минут, чтобы избежать теплового удара.</translation>
    </message>
    <message>
        <source>Choose the corresponding cuff size</source>
        <translation>Подберите манжету подходящего размера</translation>
    </message>
    <message>
        <source>Check the cuff&apos;s tidiness</source>
        <translation>Проверьте чистоту манжеты</translation>
    </message>
    <message>
        <source>Choose the corresponding silicone insert for the sensor</source>
        <translation>Подберите подходящую силиконовую вставку для датчика</translation>
    </message>
    <message>
        <source>Firmly place the cuff and then the sensor onto rodent&apos;s tail</source>
        <translation>Плотно наденьте на хвост животного сначала манжету, затем датчик</translation>
    </message>
    <message>
        <source>&apos;Turn on&apos; the device (without measurement)</source>
        <translation>«Включите» устройство (без измерения)</translation>
    </message>
    <message>
        <source>the PPG signal should be stable, otherwise heat the rodent or check sensor&apos;s position.</source>
        <translation>сигнал ФПГ должен быть стабильным, иначе прогрейте животное или проверьте положение датчика.</translation>
    </message>
    <message>
        <source>Do not start the actual experiment, until the PPG signal is stable in amplitude!</source>
        <translation>Не начинайте эксперимент, пока амплитуда сигнала ФПГ не стабилизируется!</translation>
    </message>
    <message>
        <source>When the PPG signal is stable, press &apos;Measure&apos;</source>
        <translation>Когда сигнал ФПГ стабилен, нажмите «Измерение»</translation>
    </message>
    <message>
        <source>During a common experiment:</source>
        <translation>При обычном эксперименте:</translation>
    </message>
    <message>
        <source>In the beggining the PPG should diminish to zero when rodent&apos;s tail is constricted</source>
        <translation>В начале ФПГ должна снизиться до нуля, когда хвост животного пережат</translation>
    </message>
    <message>
        <source>When the pressure lowers down - the PPG amplitude should begin to rise (this is the systolic pressure point)</source>
        <translation>Когда давление снижается, амплитуда ФПГ должна начать расти (это точка систолического давления)</translation>
    </message>
    <message>
        <source>After a while the PPG amplitude should go to a plateau (the inflection point is the diastolic pressure)</source>
        <translation>Через некоторое время амплитуда ФПГ должна выйти на плато (точка перегиба соответствует диастолическому давлению)</translation>
    </message>
    <message>
        <source>If the experiment is not as described above - it is invalid. Try:</source>
        <translation>Если эксперимент проходит не так, как описано выше, он недостоверен. Попробуйте:</translation>
    </message>
    <message>
        <source>Heating the rodent if the PPG amplitude is low</source>
        <translation>Прогреть животное, если амплитуда ФПГ мала</translation>
    </message>
    <message>
        <source>Habitate the rodent to the procedure (in case of tail inflicted artifacts)</source>
        <translation>Приучить животное к процедуре (при артефактах от движений хвоста)</translation>
    </message>
    <message>
        <source>Slightly move the cuff and sensor along the tail if the tail is not being constricted (the bones could protect the tail&apos;s blood vessel)</source>
        <translation>Немного сдвинуть манжету и датчик вдоль хвоста, если хвост не пережимается (кости могут защищать кровеносный сосуд хвоста)</translation>
    </message>
    <message>
        <source>Picture: right placement, the cuff near the base of the tail and the sensor after it, toward the tip.</source>
        <translation>Рисунок: правильно — манжета у основания хвоста, датчик за ней, ближе к кончику.</translation>
    </message>
    <message>
        <source>Picture: wrong placement, the sensor near the base of the tail and the cuff after it, toward the tip.</source>
        <translation>Рисунок: неправильно — датчик у основания хвоста, манжета за ним, ближе к кончику.</translation>
    </message>
    <message>
        <source>Picture: a good PPG signal, even pulses of the same height.</source>
        <translation>Рисунок: хороший сигнал ФПГ — ровные пульсовые волны одной высоты.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, nearly flat, the pulses hardly seen.</source>
        <translation>Рисунок: плохой сигнал ФПГ — почти ровная линия, пульсовые волны едва видны.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, large swings of a movement among the pulses.</source>
        <translation>Рисунок: плохой сигнал ФПГ — большие выбросы от движения среди пульсовых волн.</translation>
    </message>
    <message>
        <source>Picture: a bad PPG signal, pulses of uneven height and shape.</source>
        <translation>Рисунок: плохой сигнал ФПГ — пульсовые волны разной высоты и формы.</translation>
    </message>
    <message>
        <source>Picture: a valid experiment. The pressure rises quickly, holds, then falls steadily; the PPG stays flat while the cuff constricts the tail, begins to rise at the systolic point (red line) and reaches a plateau at the diastolic point (green line).</source>
        <translation>Рисунок: правильный эксперимент. Давление быстро растёт, держится, затем равномерно снижается; ФПГ остаётся ровной, пока манжета пережимает хвост, начинает расти в точке систолического давления (красная линия) и выходит на плато в точке диастолического давления (зелёная линия).</translation>
    </message>
</context>
<context>
    <name>VasomerDeviceView</name>
    <message>
        <source>Включить</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Выключить</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Измерение</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Вкл</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <source>Изм</source>
        <translation>Изм</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Save record</source>
        <translation>Сохранить запись</translation>
    </message>
    <message>
        <source>Vasomer device found</source>
        <translation>Устройство Vasomer найдено</translation>
    </message>
    <message>
        <source>Vasomer device not found</source>
        <translation>Устройство Vasomer не найдено</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Start the device and turn on data acquisition</source>
        <translation>Включить устройство и начать сбор данных</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>Stop data acquisition</source>
        <translation>Остановить сбор данных</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Измерение</translation>
    </message>
    <message>
        <source>Start pressure pumping and start recording</source>
        <translation>Начать нагнетание давления и запись</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Abort pressure pumping and stop recording</source>
        <translation>Прервать нагнетание давления и остановить запись</translation>
    </message>
    <message>
        <source>Recorded file</source>
        <translation>Записанный файл</translation>
    </message>
    <message>
        <source>No records folder</source>
        <translation>Нет папки записей</translation>
    </message>
    <message>
        <source>Запись не сохранена!</source>
        <translation>Запись не сохранена!</translation>
    </message>
    <message>
        <source>This measurement is not protected until it is saved: its copy cannot be written in %1 (%2).</source>
        <translation>Это измерение не защищено, пока не будет сохранено: его копию не удаётся записать в %1 (%2).</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>Устройство %1</translation>
    </message>
    <message>
        <source>Measurement aborted.</source>
        <translation>Измерение прервано.</translation>
    </message>
    <message>
        <source>Measurement finished.</source>
        <translation>Измерение завершено.</translation>
    </message>
    <message>
        <source>Blood pressure not found.</source>
        <translation>Давление не найдено.</translation>
    </message>
    <message>
        <source>Heart rate %1 bpm.</source>
        <translation>Пульс %1 уд/мин.</translation>
    </message>
    <message>
        <source>Record saved.</source>
        <translation>Запись сохранена.</translation>
    </message>
</context>
<context>
    <name>VasomerExperiment</name>
    <message>
        <source>it is not there</source>
        <translation>его нет</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>it holds no &quot;Pressure&quot; and &quot;Pulse&quot; signals of a measurement</source>
        <translation>в нём нет сигналов измерения &quot;Pressure&quot; и &quot;Pulse&quot;</translation>
    </message>
    <message>
        <source>it holds no samples</source>
        <translation>в нём нет отсчётов</translation>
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
        <translation>Неверная частота дискретизации</translation>
    </message>
    <message>
        <source>Experiment is too short</source>
        <translation>Эксперимент слишком короткий</translation>
    </message>
    <message>
        <source>Cannot open</source>
        <translation>Не удаётся открыть</translation>
    </message>
    <message>
        <source>for record</source>
        <translation>для записи</translation>
    </message>
    <message>
        <source>Cannot write</source>
        <translation>Не удаётся записать</translation>
    </message>
</context>
<context>
    <name>VasomerViewMode</name>
    <message>
        <source>View_Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>View_Tabs</source>
        <translation>Вкладки</translation>
    </message>
</context>
<context>
    <name>VisualScales</name>
    <message>
        <source>Scale_10</source>
        <translation>10 с</translation>
    </message>
    <message>
        <source>Scale_20</source>
        <translation>20 с</translation>
    </message>
    <message>
        <source>Scale_30</source>
        <translation>30 с</translation>
    </message>
    <message>
        <source>Scale_60</source>
        <translation>60 с</translation>
    </message>
    <message>
        <source>Scale_90</source>
        <translation>90 с</translation>
    </message>
    <message>
        <source>Scale_120</source>
        <translation>120 с</translation>
    </message>
</context>
</TS>
