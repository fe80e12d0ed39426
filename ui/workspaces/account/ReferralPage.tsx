import { Button, Card, Group, Stack, Text, TextInput, Title } from '@mantine/core';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { showErrorToast, showSuccessToast } from '../../kit';
import { LogoMark } from '../../kit';
import { useSubmitReferral } from '../mutations/accountMutations';
import { useMemberInfo } from '../service/queries';
import { finishReferralStep } from '../service/referral';

function TicketIcon() {
  return (
    <svg width={16} height={16} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} aria-hidden="true">
      <path d="M3 8a2 2 0 0 0 0 4v4h18v-4a2 2 0 0 1 0-4V4H3z" strokeLinejoin="round" />
    </svg>
  );
}

function failureMessage(error: unknown): string {
  return error instanceof Error && error.message.trim() !== '' ? error.message : 'Could not apply referral code.';
}

/** The route "/referral": a new member may link a friend's code once, or skip. */
export function ReferralPage() {
  const navigate = useNavigate();
  const mobile = useMemberInfo().data?.mobile;
  const submitReferral = useSubmitReferral();
  const [code, setCode] = useState('');

  const leave = (skipped: boolean) => {
    finishReferralStep({ skipped });
    void navigate('/', { replace: true });
  };

  const apply = async () => {
    const referralCode = code.trim();
    if (referralCode === '') return showErrorToast('Enter a referral code.');
    if (!mobile) return showErrorToast('Could not read your mobile number. Try again from login.');
    try {
      await submitReferral.mutateAsync({ mobile, referral_code: referralCode });
    } catch (error) {
      return showErrorToast(failureMessage(error));
    }
    showSuccessToast('Referral code applied.');
    leave(false);
  };

  return (
    <div className="zadarev-app" style={{ position: 'fixed', inset: 0, display: 'grid', placeItems: 'center' }}>
      <Card padding="xl" radius="lg" withBorder w={420}>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void apply();
          }}
        >
          <Stack gap="md">
            <Stack gap="xs" align="center" ta="center">
              <LogoMark size={48} />
              <Title order={2}>Have a referral code?</Title>
              <Text size="sm" c="dimmed">
                Enter a friend&apos;s code to link your account. You can skip this step anytime.
              </Text>
            </Stack>
            {mobile && (
              <Text size="sm">
                Account: <span style={{ fontFamily: 'var(--vq-font-mono)' }}>{mobile}</span>
              </Text>
            )}
            <TextInput
              label="Referral code"
              leftSection={<TicketIcon />}
              placeholder="e.g. K7M2Q9XA"
              value={code}
              onChange={(event) => setCode(event.currentTarget.value)}
            />
            <Group grow>
              <Button type="submit" loading={submitReferral.isPending}>
                Apply code
              </Button>
              <Button variant="default" onClick={() => leave(true)}>
                Skip for now
              </Button>
            </Group>
          </Stack>
        </form>
      </Card>
    </div>
  );
}
