select 'a'

/do5ble'a '
/s-ect 'a'
/double'a '
/s-- Bl /do5ble'a '
/s-ect 'a'
/doEble'a -
/s--a '
/s--
