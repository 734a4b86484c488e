import { useMemo, useState } from 'react';
import { Icon } from '../../../ui/icons/icon';
import { PageModal } from '../../../ui/page-modal/page-modal';
import { Input } from '../../../ui/primitives/input';
import { PressableScale } from '../../../ui/primitives/pressable-scale';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { buildCountrySections, filterCountrySections, type CountryRow } from '../country/country-rows';
import { useI18n } from '../../../ui/i18n/i18n';

export interface CountryCodePickerModalProps {
  visible: boolean;
  /** Locale of the names and sections ("zh-CN" uses the Chinese table). */
  locale: string;
  selectedDialCode: string;
  onSelect(row: CountryRow): void;
  onClose(): void;
}

// One style sheet for the few hundred rows: far cheaper than a style object on each.
const pickerCss = () => `
.lurq-cc-title{margin:0;padding:6px 16px;font-size:${fontSize.xs}px;color:${color.textTertiary};background:${color.bgSubtle}}
.lurq-cc-list{list-style:none;margin:0;padding:0}
.lurq-cc-row{width:100%;display:flex;align-items:center;gap:8px;padding:12px 16px;border:none;background:none;font:inherit;
font-size:${fontSize.base}px;color:${color.textPrimary};cursor:pointer;text-align:left}
.lurq-cc-name{flex:1}
.lurq-cc-code{color:${color.textSecondary}}
`;

function dismissKeyboard(): void {
  const active = document.activeElement;
  if (active instanceof HTMLElement) active.blur();
}

export function CountryCodePickerModal(props: CountryCodePickerModalProps) {
  const { visible, locale, selectedDialCode, onSelect, onClose } = props;
  const { t } = useI18n();
  const [search, setSearch] = useState('');
  const sections = useMemo(() => buildCountrySections(locale), [locale]);
  const shown = useMemo(() => filterCountrySections(sections, search), [sections, search]);

  return (
    <PageModal visible={visible} onRequestClose={onClose} onDismiss={() => setSearch('')} animationType="slide">
      <div
        role="dialog"
        aria-label={t('login.countryPickerTitle')}
        style={{ position: 'fixed', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgSurface }}
      >
        <style>{pickerCss()}</style>
        <div style={{ display: 'flex', alignItems: 'center', gap: 12, padding: '12px 16px' }}>
          <PressableScale onPress={onClose} label={t('login.countryPickerClose')}>
            <Icon name="close" size={22} />
          </PressableScale>
          <h2 style={{ margin: 0, fontSize: fontSize.lg, fontWeight: weight.bold, color: color.textPrimary }}>
            {t('login.countryPickerTitle')}
          </h2>
        </div>
        <div style={{ padding: '0 16px 8px' }}>
          <Input
            size="sm"
            type="search"
            value={search}
            onChangeText={setSearch}
            placeholder={t('login.countryPickerSearch')}
            aria-label={t('login.countryPickerSearch')}
          />
        </div>
        <div style={{ flex: 1, overflowY: 'auto' }}>
          {shown.map((section) => (
            <section key={section.title} aria-label={section.title}>
              <h3 className="lurq-cc-title">{section.title}</h3>
              <ul className="lurq-cc-list">
                {section.rows.map((row) => {
                  const selected = row.dialCode === selectedDialCode;
                  return (
                    <li key={`${row.iso2}-${row.dialCode}`}>
                      <button
                        type="button"
                        className="lurq-cc-row"
                        aria-pressed={selected}
                        onClick={() => {
                          dismissKeyboard();
                          onSelect(row);
                        }}
                      >
                        <span className="lurq-cc-name">{row.displayName}</span>
                        <span className="lurq-cc-code">{`+${row.dialCode}`}</span>
                        {selected ? <Icon name="check" size={18} color={color.accent} label="✓" /> : null}
                      </button>
                    </li>
                  );
                })}
              </ul>
            </section>
          ))}
        </div>
      </div>
    </PageModal>
  );
}
