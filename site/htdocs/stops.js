// Stops on the way, a little easier with script: the empty stop slots are
// shown one at a time ("Add another stop"), and a stop whose remove box is
// ticked is dimmed. Without script every slot is there inside the
// disclosure; either way the box removes its stop when the form is sent.
document.querySelectorAll('.stops').forEach((section) => {
  const more = section.querySelector('.stops-more');
  const empty = [...section.querySelectorAll('fieldset.stop-empty')];
  const add = section.querySelector('.add-stop');
  if (more && add && empty.length) {
    more.open = true;
    more.querySelector('summary').hidden = true;
    empty.slice(1).forEach((slot) => { slot.hidden = true; });
    add.hidden = empty.length < 2;
    add.addEventListener('click', () => {
      const next = empty.find((slot) => slot.hidden);
      if (next) {
        next.hidden = false;
        next.querySelector('input[type=text]')?.focus();
      }
      add.hidden = !empty.some((slot) => slot.hidden);
    });
  }
  section.querySelectorAll('.stop-remove input[type=checkbox]').forEach((box) => {
    box.addEventListener('change', () => {
      const slot = box.closest('fieldset.stop');
      slot.classList.toggle('stop-removed', box.checked);
    });
  });
});
